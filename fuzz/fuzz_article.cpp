// The article reader on any text: appended in random blocks, paginated, every page drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/article_reader.h"
#include "fuzz/fuzz_host.h"
#include "screen/banked_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fresh_machine();
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    current_bank = 0;
    text_length = 0;
    std::vector<uint8_t> copy(data, data + size);  // append_text takes its blocks writable
    Splitter split(size);
    for (size_t at = 0; at <= copy.size();) {
        size_t n = split.next();
        if (n > copy.size() - at) n = copy.size() - at;
        uint16_t count = uint16_t(n);
        append_text(copy.data() + at, &count);
        at += n;
        if (n == 0) break;
    }
    if (text_buffer[text_length + 1] != '$' || text_length > max_text_length) __builtin_trap();
    paginate_article();
    if (last_page >= page_table_size) __builtin_trap();
    // Every page, and the first twice (drawing replaces line ends by 0 and must stay the same).
    for (uint16_t page = 0; page <= last_page; ++page) {
        current_page = page;
        draw_article_page();
    }
    current_page = 0;
    draw_article_page();
    return 0;
}
