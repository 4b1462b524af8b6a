// The store end to end: unpack_item with the real explode on any stream, the program file's
// last (fuzz/program_file.h), shown as a picture through the viewer's write callback; every way
// out must be the orderly one. Explode's blocks are kept and then given to the reader's write
// callback as well, as load_article would give them: the same stream and the same failure,
// without unpacking it twice. The stages apart: fuzz_unpack, fuzz_picture and fuzz_article.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/article_reader.h"
#include "content/content_store.h"
#include "content/picture_viewer.h"
#include "fuzz/fuzz_host.h"
#include "fuzz/picture_stage.h"
#include "fuzz/program_file.h"

namespace {

std::vector<std::vector<uint8_t>> blocks;

void show_and_keep(uint8_t* block, uint16_t* count) {
    blocks.emplace_back(block, block + *count);
    picture_write_block(block, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_scratch_folder("qz13-fuzz-store");
    static ProgramFile program_file(QZ13_STORE);
    const uint32_t entry = program_file.place(data, size);
    fresh_picture_stage();
    blocks.clear();
    try {
        unpack_item(entry, show_and_keep);
        picture_palette();
    } catch (const machine::ProcessExit& e) {
        if (e.code != 2) __builtin_trap();  // a failure ends with 2, nothing else
    }
    program_file.restore();

    if (blocks.empty()) return 0;  // no header: explode wrote nothing
    text_length = 0;
    for (std::vector<uint8_t>& block : blocks) {
        uint16_t count = uint16_t(block.size());
        append_text(block.data(), &count);
    }
    if (text_length > max_text_length || text_buffer[text_length + 1] != '$') __builtin_trap();
    return 0;
}
