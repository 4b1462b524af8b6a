// unpack_item with the real explode on any store: the input is the program file's store, its
// first stream an article and then a picture, and every way out must be the orderly one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "content/article_reader.h"
#include "content/content_store.h"
#include "content/picture_viewer.h"
#include "data/builtin.h"
#include "fuzz/fuzz_host.h"
#include "screen/banked_screen.h"
#include "screen/pcx.h"

namespace {

// The program file: the input, then zeros up to the store's length, so that the store found
// from the end of the file starts with the input.
void write_program_file(const uint8_t* data, size_t size) {
    const size_t store_length = size_t(-int64_t(content_store_offset));
    std::ofstream("QZ#13.EXE", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // The zeros cost nothing to write this way: the file system keeps them as a hole.
    if (size < store_length) std::filesystem::resize_file("QZ#13.EXE", store_length);
}

template <typename Unpack>
void try_unpack(Unpack unpack) {
    try {
        unpack();
    } catch (const machine::ProcessExit& e) {
        if (e.code != 2) __builtin_trap();  // a failure ends with 2, nothing else
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_scratch_folder("qz13-fuzz-store");
    fresh_machine();
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    write_program_file(data, size);
    try_unpack([] { load_article(0); });
    try_unpack([] {
        current_bank = 0;
        row_length = screen_width;
        block_length = prev_block_length = 0;
        reset_pcx_stream();
        unpack_item(0, picture_write_block);
        picture_palette();
    });
    return 0;
}
