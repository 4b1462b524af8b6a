// The two PCX decoders: the built-in background and the block-by-block stream decoder.
#include "screen/pcx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/builtin.h"
#include "input/mouse.h"
#include "screen/banked_screen.h"
#include "support/test_support.h"

namespace {

std::vector<uint8_t>& vram() {
    return machine::the_machine().writable_video_memory();
}

// A stream whose header says `height` lines, followed by the given pixel codes.
std::vector<uint8_t> stream(uint16_t height, const std::vector<uint8_t>& codes) {
    std::vector<uint8_t> s(128 + codes.size(), 0);
    s[0] = 10, s[1] = 5, s[2] = 1, s[3] = 8;
    s[14] = uint8_t(height), s[15] = uint8_t(height >> 8);
    std::copy(codes.begin(), codes.end(), s.begin() + 128);
    return s;
}

void start_stream() {
    reset_pcx_stream();
    current_bank = 0;
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
}

// Decodes a stream cut into blocks of the given sizes, the rest in blocks of 4,096.
void decode_in_blocks(const std::vector<uint8_t>& s, std::vector<size_t> sizes) {
    size_t at = 0;
    for (size_t n : sizes) {
        n = std::min(n, s.size() - at);
        decode_pcx_block(s.data() + at, uint16_t(n));
        at += n;
    }
    for (; at < s.size(); at += 4096)
        decode_pcx_block(s.data() + at, uint16_t(std::min<size_t>(4096, s.size() - at)));
}

std::string pictures_dir() {
    return std::string(QZ13_BINARY_DIR) + "/gen/edge-issue/pictures/";
}

}  // namespace

TEST(DecodePcxBlock, RunsSinglesAndTheCodesC0AndFF) {
    TestHost host;
    start_stream();
    const auto s = stream(480, {0xC0, 7, 0xFF, 8, 0x05, 0xBF, 0xC2, 0xC1});
    decode_in_blocks(s, {});
    EXPECT_EQ(vram()[0], 7);                                        // C0h: a run of one
    for (int i = 1; i <= 63; ++i) ASSERT_EQ(vram()[size_t(i)], 8);  // FFh: 63
    EXPECT_EQ(vram()[64], 5);
    EXPECT_EQ(vram()[65], 0xBF);  // the highest single pixel
    EXPECT_EQ(vram()[66], 0xC1);  // a run of two of colour C1h
    EXPECT_EQ(vram()[67], 0xC1);
    EXPECT_EQ(vram()[68], 0);
    EXPECT_EQ(pcx_stream.position.offset, 68);
}

TEST(DecodePcxBlock, ARunCrossesFromBankZeroIntoBankOne) {
    TestHost host;
    start_stream();
    pcx_stream.first_block = false;
    pcx_stream.position = {0, 0xFFF0};
    const uint8_t codes[] = {0xC0 | 40, 9};
    decode_pcx_block(codes, 2);
    for (uint32_t i = 0xFFF0; i < 0x10000 + 24; ++i) ASSERT_EQ(vram()[i], 9) << i;
    EXPECT_EQ(vram()[0x10000 + 24], 0);
    EXPECT_EQ(pcx_stream.position.bank, 1);
    EXPECT_EQ(pcx_stream.position.offset, 24);
    EXPECT_EQ(host.events, (std::vector<std::string>{"mode 101", "bank 1"}));
}

TEST(DecodePcxBlock, CarriesARunCutByTheBlockEndIntoTheNextBlock) {
    TestHost host;
    start_stream();
    // Block 1 ends with a run's length byte; block 2 begins with its colour.
    const auto s = stream(480, {0x01, 0xC5, 0x06, 0x02, 0xC3, 0x04});
    decode_in_blocks(s, {128 + 2, 0, 2});
    EXPECT_EQ(std::vector<uint8_t>(vram().begin(), vram().begin() + 12),
              (std::vector<uint8_t>{1, 6, 6, 6, 6, 6, 2, 4, 4, 4, 0, 0}));
    EXPECT_EQ(pcx_stream.resume, ResumeState::Normal);

    // A 0-byte block changes nothing, even while a run waits for its colour.
    start_stream();
    decode_pcx_block(s.data(), 128 + 2);
    const PcxStreamState before = pcx_stream;
    decode_pcx_block(nullptr, 0);
    EXPECT_EQ(pcx_stream.resume, ResumeState::AwaitRunValue);
    EXPECT_EQ(pcx_stream.pending_count, before.pending_count);
    EXPECT_EQ(pcx_stream.position.offset, before.position.offset);
}

TEST(DecodePcxBlock, TheHeadersHeightPicksTheModeAndIsRecorded) {
    for (uint16_t height : {200, 350, 480, 348, 400}) {
        TestHost host;
        start_stream();
        host.events.clear();
        decode_in_blocks(stream(height, {1, 2, 3}), {});
        if (height == 200) {
            EXPECT_EQ(host.events, (std::vector<std::string>{"mode 13", "display off"}));
            EXPECT_EQ(machine::the_machine().mode(), machine::VideoMode::Vga320x200);
        } else {
            EXPECT_EQ(host.events, (std::vector<std::string>{}));
        }
        EXPECT_EQ(pcx_stream.picture_height, height);
        EXPECT_EQ(vram()[2], 3);
        row_length = screen_width;
    }
}

TEST(DecodePcxBlock, NoInputReadsOutsideTheBlockOrWritesPastTheCardsMemory) {
    TestHost host;
    // A first block shorter than the header, even than the height field.
    for (uint16_t n : {1, 15, 16, 127, 128}) {
        start_stream();
        std::vector<uint8_t> tiny(n, 0xC8);  // heap-exact: a read past it would be caught
        decode_pcx_block(tiny.data(), n);
        EXPECT_FALSE(pcx_stream.first_block);
        EXPECT_EQ(vram()[0], 0);
    }
    // Runs of 63 for 2 MiB of pixels: twice the card's memory.
    start_stream();
    std::vector<uint8_t> runs;
    for (int i = 0; i < 4000; ++i) runs.insert(runs.end(), {0xFF, uint8_t(i)});
    auto s = stream(480, {});
    decode_pcx_block(s.data(), 128);
    for (int i = 0; i < 9; ++i) decode_pcx_block(runs.data(), uint16_t(runs.size()));
    EXPECT_EQ(vram().size(), machine::video_memory_size);
    EXPECT_LE(pcx_stream.position.bank, 16);
}

TEST(DecodePcxBlock, PicturesFromImageMagickAndNetpbmDecodeToWhatPcxtoppmReads) {
    TestHost host;
    // Any block boundaries: the magazine's 4,096, and odd ones that cut runs in two.
    const std::vector<std::vector<size_t>> splits = {
        {}, {4096, 4096, 4096, 4096, 4096, 4096, 4096}, {129, 1, 2, 3, 4095, 7}};
    for (const char* name :
         {"im-640x480.pcx", "np-640x480.pcx", "im-640x400.pcx", "np-640x348.pcx"}) {
        const std::string path = pictures_dir() + name;
        const std::vector<uint8_t> file = read_bytes(path);
        ASSERT_GT(file.size(), 128u + 769u) << path;
        const RgbImage expected = pcxtoppm(path);
        ASSERT_EQ(expected.width, 640) << path;
        const uint8_t* palette = &file[file.size() - 768];
        for (const auto& split : splits) {
            start_stream();
            decode_in_blocks(file, split);
            for (int y = 0; y < expected.height; ++y)
                for (int x = 0; x < 640; ++x) {
                    const uint8_t* c = palette + vram()[size_t(y) * 640 + x] * 3;
                    const uint32_t rgb = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
                    ASSERT_EQ(rgb, expected.at(x, y)) << name << " at " << x << "," << y;
                }
        }
    }
}

TEST(DrawBackground, DrawsExactlyTheScreenAndBlackensTheDac) {
    TestHost host;
    auto& m = machine::the_machine();
    m.set_mode(machine::VideoMode::Svga640x480);
    std::fill(vram().begin(), vram().end(), uint8_t(0xEE));
    current_bank = 0;
    screen_redrawn = 0;
    draw_background();
    EXPECT_EQ(screen_redrawn, 1);
    EXPECT_EQ(m.dac(), (std::array<uint8_t, 768>{}));
    // Nothing after the screen's last pixel.
    EXPECT_EQ(vram()[307200], 0xEE);

    // The background's pixels are the file's, decoded independently here.
    std::vector<uint8_t> expected;
    for (uint32_t i = 128; expected.size() < 307200 && i < background_pcx_size;) {
        uint8_t c = background_pcx[i++];
        if ((c & 0xC0) == 0xC0)
            expected.insert(expected.end(), (c & 0x3F) ? (c & 0x3F) : 1, background_pcx[i++]);
        else
            expected.push_back(c);
    }
    ASSERT_EQ(expected.size(), 307200u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), vram().begin()));
}

TEST(MenuPalette, IsTheBackgroundsPaletteShiftedRightByTwo) {
    ASSERT_GT(background_pcx_size, 769u);
    ASSERT_EQ(background_pcx[background_pcx_size - 769], 12);
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(menu_palette[size_t(i)],
                  background_pcx[background_pcx_size - 768 + uint32_t(i)] >> 2)
            << i;
    // The colours the text and the pointer rely on.
    auto colour = [](int i) {
        return std::array<uint8_t, 3>{menu_palette[i * 3], menu_palette[i * 3 + 1],
                                      menu_palette[i * 3 + 2]};
    };
    EXPECT_EQ(colour(0), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(colour(197), (std::array<uint8_t, 3>{41, 41, 26}));
    EXPECT_EQ(colour(253), (std::array<uint8_t, 3>{59, 59, 59}));
    EXPECT_EQ(colour(254), (std::array<uint8_t, 3>{63, 63, 0}));
}
