// The article reader on any text: appended in random blocks, paginated, every page drawn. The
// first page is drawn twice on a cleared screen, and must look the same the second time:
// drawing replaces each line end by 0, and the page is drawn again from that text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "content/article_reader.h"
#include "fuzz/fuzz_host.h"
#include "screen/banked_screen.h"

namespace {

void fresh_screen() {
    fresh_machine();
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    current_bank = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fresh_screen();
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

    // The text is drawn on the 640 x 480 screen and nowhere else.
    constexpr size_t screen = size_t(screen_width) * screen_height;
    static uint8_t first[screen];
    const std::vector<uint8_t>& vram = machine::the_machine().video_memory();
    current_page = 0;
    draw_article_page();
    std::memcpy(first, vram.data(), screen);
    fresh_screen();
    draw_article_page();
    if (std::memcmp(first, vram.data(), screen) != 0) __builtin_trap();
    for (uint16_t page = 1; page <= last_page; ++page) {
        current_page = page;
        draw_article_page();
    }
    return 0;
}
