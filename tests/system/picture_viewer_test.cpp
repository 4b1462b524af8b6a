// The picture viewer's palette: the stream's last 768 bytes, wherever the blocks end.
#include "content/picture_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "screen/banked_screen.h"
#include "screen/pcx.h"
#include "support/test_support.h"

namespace {

// A picture stream of `size` bytes: a header, pixel codes, and every byte of the palette tail
// different from its neighbours, so that a byte out of place shows.
std::vector<uint8_t> picture_stream(size_t size) {
    std::vector<uint8_t> s(size, 0x01);
    if (size >= 16) s[14] = 0xE0, s[15] = 0x01;  // 480 lines
    for (size_t i = 0; i < std::min<size_t>(768, size); ++i)
        s[size - 1 - i] = uint8_t(i * 13 + i / 256);
    return s;
}

// Hands the stream to the viewer's write callback as explode would: blocks of 4,096, then the
// rest (a 0-byte block when nothing is left).
void deliver(std::vector<uint8_t> s) {
    block_length = 0;
    prev_block_length = 0;
    reset_pcx_stream();
    current_bank = 0;
    size_t at = 0;
    for (; s.size() - at >= 4096; at += 4096) {
        uint16_t n = 4096;
        picture_write_block(s.data() + at, &n);
    }
    uint16_t n = uint16_t(s.size() - at);
    picture_write_block(s.data() + at, &n);
}

}  // namespace

TEST(PicturePalette, IsTheStreamsLastBytesWhateverTheLastBlockHolds) {
    TestHost host;
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    // Last blocks of 25, 60, 177, 475 (joined from two blocks), 0 (the whole previous block),
    // 767, 768 and 4,095 bytes.
    for (size_t last : {25, 60, 177, 475, 0, 767, 768, 4095}) {
        const std::vector<uint8_t> s = picture_stream(3 * 4096 + last);
        deliver(s);
        EXPECT_EQ(block_length, last);
        const uint8_t* p = picture_palette();
        EXPECT_TRUE(std::equal(p, p + 768, s.end() - 768)) << "last block " << last;
    }
}

TEST(PicturePalette, AStreamTooShortForAPaletteReadsNothingOutsideItsBuffers) {
    TestHost host;
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    for (size_t size : {0, 1, 100, 500, 767}) {
        const std::vector<uint8_t> s = picture_stream(size);
        deliver(s);
        const uint8_t* p = picture_palette();
        // What the stream has ends the palette; the missing start is black.
        EXPECT_TRUE(std::all_of(p, p + 768 - size, [](uint8_t c) { return c == 0; })) << size;
        EXPECT_TRUE(std::equal(p + 768 - size, p + 768, s.begin())) << size;
    }
}
