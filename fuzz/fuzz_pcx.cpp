// decode_pcx_block on any bytes, twice: in explode's blocks of 4,096 from the top of the
// screen, and in random blocks from further on in video memory, as if an earlier part of the
// stream had been decoded there - within reach of the card's end, so that a short input meets
// it too.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_host.h"
#include "screen/banked_screen.h"
#include "screen/pcx.h"

namespace {

void decode(const uint8_t* data, size_t size, bool random_blocks) {
    fresh_machine();
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    current_bank = 0;
    row_length = screen_width;
    reset_pcx_stream();
    Splitter split(size);
    if (random_blocks) {
        const uint32_t start = machine::video_memory_size - uint32_t(split.next()) * 64;
        pcx_stream.position = {uint8_t(start >> 16), uint16_t(start)};
    }
    for (size_t at = 0; at < size;) {
        size_t n = random_blocks ? split.next() : 4096;
        if (n > size - at) n = size - at;
        decode_pcx_block(data + at, uint16_t(n));
        at += n;
    }
    // The bank never ran past the card's memory.
    if (pcx_stream.position.bank > 16) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode(data, size, false);
    decode(data, size, true);
    return 0;
}
