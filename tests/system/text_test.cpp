// Text on the graphics screen: glyphs from the font table on the character grid.
#include "screen/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "data/builtin.h"
#include "screen/banked_screen.h"
#include "support/test_support.h"

namespace {

constexpr uint8_t background = 17;

std::vector<uint8_t>& vram() {
    return machine::the_machine().writable_video_memory();
}

void fill_screen(uint8_t colour) {
    std::fill(vram().begin(), vram().begin() + 5 * 65536, colour);
}

// What the screen must hold after drawing `text` (no wrap needed by the caller's choice of
// cells): each character's cell has the font's set pixels in colour, the rest untouched.
void expect_cell(uint8_t code, int column, int row, uint8_t colour) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool set = font_8x16[code * 16 + y] & (0x80 >> x);
            const size_t at = size_t(row * 16 + y) * 640 + size_t(column * 8 + x);
            ASSERT_EQ(vram()[at], set ? colour : background)
                << "char " << int(code) << " at column " << column << " row " << row << " pixel "
                << x << "," << y;
        }
}

}  // namespace

TEST(Font, IsTheVgaCodePage437Set) {
    // A few glyphs every reader knows: space is empty, the full block is full, and the
    // Hungarian long vowels and box corners are where code page 437 has them.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(font_8x16[0x20 * 16 + y], 0);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(font_8x16[0xDB * 16 + y], 0xFF);
    auto ink = [](uint8_t code) {
        int n = 0;
        for (int y = 0; y < 16; ++y) n += __builtin_popcount(font_8x16[code * 16 + y]);
        return n;
    };
    EXPECT_GT(ink(0x93), ink('o'));  // ô has its accent on top of the o
    EXPECT_GT(ink(0x96), ink('u'));  // û
    EXPECT_GT(ink(0xC9), 0);         // ╔
}

TEST(DrawText, DrawsSetPixelsOnlyAndWrapsAtColumn79) {
    TestHost host;
    fill_screen(background);
    current_bank = 0;
    draw_text("0123456789", 75, 7, text_colour);
    for (int i = 0; i < 5; ++i) expect_cell(uint8_t('0' + i), 75 + i, 7, text_colour);
    for (int i = 5; i < 10; ++i) expect_cell(uint8_t('0' + i), i - 5, 8, text_colour);
    // A space leaves the background, a carriage return shows its glyph like any character.
    draw_text(" \r", 10, 10, entry_colour);
    expect_cell(' ', 10, 10, entry_colour);
    expect_cell('\r', 11, 10, entry_colour);
}

TEST(DrawText, AnEmptyStringDrawsNothingAndTextPastRow29IsDropped) {
    TestHost host;
    fill_screen(background);
    current_bank = 0;
    const auto before = vram();
    draw_text("", 0, 0, text_colour);
    EXPECT_EQ(vram(), before);

    std::string long_line(100, '\xDB');  // full blocks: every pixel of a cell is set
    draw_text(long_line.c_str(), 0, 29, text_colour);
    // Row 29 is full; nothing lands past the screen's last pixel.
    for (int x = 0; x < 640; ++x) ASSERT_EQ(vram()[479 * 640 + x], text_colour);
    for (size_t i = 307200; i < 5 * 65536; ++i) ASSERT_EQ(vram()[i], background) << i;
}

TEST(DrawGlyph, CrossesIntoTheNextBankUnbrokenSelectingOnlyForSetPixels) {
    TestHost host;
    fill_screen(background);
    current_bank = 0;
    draw_text(
        "\xDB"
        "A",
        32, 6, text_colour);  // (256, 96) and (264, 96): rows 102 on in bank 1
    expect_cell(0xDB, 32, 6, text_colour);
    expect_cell('A', 33, 6, text_colour);
    draw_text("\xDB", 31, 6, text_colour);  // (248, 96): row 102 ends bank 0 at its last pixel
    expect_cell(0xDB, 31, 6, text_colour);
    // The bank changed only where a set pixel needed it.
    std::vector<std::string> banks;
    for (const auto& e : host.events)
        if (e.rfind("bank ", 0) == 0) banks.push_back(e);
    EXPECT_EQ(banks, (std::vector<std::string>{"bank 1", "bank 0", "bank 1", "bank 0", "bank 1"}));
}
