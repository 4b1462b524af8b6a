// The picture viewer's stage of a picture on any unpacked stream, without explode: the blocks
// as explode hands them over (4,096 bytes each, then one of 0-4,095) decoded to the screen, then
// the palette, which must be the stream's last 768 bytes (zeros in front of a shorter stream)
// even when the last block is short and it is joined from the block before.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/picture_viewer.h"
#include "fuzz/fuzz_host.h"
#include "fuzz/picture_stage.h"
#include "screen/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fresh_picture_stage();
    static std::vector<uint8_t> block(4096);  // explode's own buffer, overwritten each time
    for (size_t at = 0;;) {
        const size_t n = std::min<size_t>(4096, size - at);
        std::copy_n(data + at, n, block.begin());
        uint16_t count = uint16_t(n);
        picture_write_block(block.data(), &count);
        at += n;
        if (n < 4096) break;
    }
    if (pcx_stream.position.bank > 16) __builtin_trap();  // never past the card's memory

    const uint8_t* palette = picture_palette();
    const size_t from_stream = std::min<size_t>(size, 768);
    for (size_t i = 0; i < 768 - from_stream; ++i)
        if (palette[i] != 0) __builtin_trap();
    if (!std::equal(data + size - from_stream, data + size, palette + 768 - from_stream))
        __builtin_trap();
    return 0;
}
