// decode_pcx_block on any bytes, cut into blocks of 4,096 and into random blocks.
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
