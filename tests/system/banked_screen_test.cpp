// Pixel addresses, the bank cache, the stepping rules and the screen clear.
#include "screen/banked_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_support.h"

namespace {

uint32_t linear(const ScreenPos& p) {
    return uint32_t(p.bank) << 16 | p.offset;
}

int kit_bank_calls(const TestHost& host) {
    return int(std::count_if(host.events.begin(), host.events.end(),
                             [](const std::string& e) { return e.rfind("bank ", 0) == 0; }));
}

// Walks a block of w x h pixels from (x, y) by the stepping rules; the linear offset of every
// pixel, in the order visited.
std::vector<uint32_t> walk_block(uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
    std::vector<uint32_t> visited;
    ScreenPos pos = pixel_address(x, y);
    for (uint16_t row = 0; row < h; ++row) {
        for (uint16_t col = 0; col < w; ++col) {
            visited.push_back(linear(pos));
            step_forward(pos);
        }
        step_row(pos, w);
    }
    return visited;
}

}  // namespace

TEST(PixelAddress, SplitsTheLinearOffsetAtBit16) {
    struct Case {
        uint16_t x, y;
        uint8_t bank;
        uint16_t offset;
    } cases[] = {
        {0, 0, 0, 0},          {639, 479, 4, 0xAFFF}, {0, 480, 4, 0xB000}, {256, 102, 1, 0},
        {255, 102, 0, 0xFFFF}, {512, 204, 2, 0},      {128, 307, 3, 0},    {384, 409, 4, 0},
    };
    for (const Case& c : cases) {
        ScreenPos p = pixel_address(c.x, c.y);
        EXPECT_EQ(p.bank, c.bank) << c.x << "," << c.y;
        EXPECT_EQ(p.offset, c.offset) << c.x << "," << c.y;
    }
}

TEST(SelectBank, CallsTheKitOnlyWhenTheBankChanges) {
    TestHost host;
    current_bank = 0;
    select_bank(0);
    EXPECT_EQ(kit_bank_calls(host), 0);
    select_bank(2);
    select_bank(2);
    EXPECT_EQ(kit_bank_calls(host), 1);
    select_bank(1);
    EXPECT_EQ(kit_bank_calls(host), 2);
    EXPECT_EQ(current_bank, 1);
    EXPECT_EQ(machine::the_machine().bank(), 1);
}

TEST(SteppingRules, GlyphBlocksCrossBanksWhereTheLinearLayoutSays) {
    // At (256, 96) rows 96-101 lie in bank 0; the row step after row 101 carries into bank 1.
    // At (248, 96) the eighth pixel of row 102 ends bank 0 and the next row starts at offset
    // 632 of bank 1, which is pixel (248, 103).
    for (auto [x, y] :
         {std::pair<uint16_t, uint16_t>{256, 96}, {248, 96}, {250, 100}, {623, 472}}) {
        const uint16_t w = x == 250 || x == 623 ? 16 : 8;
        std::vector<uint32_t> visited = walk_block(x, y, w, 16);
        size_t i = 0;
        for (uint32_t row = 0; row < 16; ++row)
            for (uint32_t col = 0; col < w; ++col, ++i)
                ASSERT_EQ(visited[i], (y + row) * 640 + x + col) << x << "," << y << " pixel " << i;
    }
    ScreenPos p = pixel_address(248, 102);
    for (int i = 0; i < 8; ++i) step_forward(p);
    EXPECT_EQ(p.bank, 1);
    EXPECT_EQ(p.offset, 0);
    step_row(p, 8);
    EXPECT_EQ(p.offset, 632);
}

TEST(ClearScreen, ZeroesAllFiveBanksAndLeavesBankFourSelected) {
    TestHost host;
    auto& vram = machine::the_machine().writable_video_memory();
    std::fill(vram.begin(), vram.begin() + 6 * 65536, uint8_t(0xAA));
    current_bank = 0;
    clear_screen();
    EXPECT_TRUE(
        std::all_of(vram.begin(), vram.begin() + 5 * 65536, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(vram[5 * 65536], 0xAA);  // nothing past bank 4
    EXPECT_EQ(current_bank, 4);
    EXPECT_EQ(kit_bank_calls(host), 4);
}
