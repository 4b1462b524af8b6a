// The pointer and the command zones.
#include "input/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/builtin.h"
#include "screen/banked_screen.h"
#include "support/test_support.h"

namespace {

std::vector<uint8_t>& vram() {
    return machine::the_machine().writable_video_memory();
}

// A screen where every byte tells its own place, so that a pixel out of place shows.
void patterned_screen() {
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    for (size_t i = 0; i < 5 * 65536; ++i) vram()[i] = uint8_t((i * 7 + i / 640) % 251);
    current_bank = 0;
    row_length = screen_width;
    init_mouse();
}

// Moves the mouse to pixel (x, y) and polls once.
uint16_t move_to(TestHost& host, int x, int y, uint8_t buttons = 0) {
    machine::the_machine().queue_mouse({x * 2, y * 2, buttons});
    (void)host;
    return poll_mouse();
}

}  // namespace

TEST(CommandZones, MapEveryEdgeOfTheTable) {
    struct Case {
        uint16_t x, y;
        Command expected;
    } cases[] = {
        {32, 112, item_command(0)},
        {287, 399, item_command(17)},
        {360, 112, item_command(18)},
        {607, 399, item_command(35)},
        {352, 200, None},
        {288, 200, None},
        {359, 200, None},
        {100, 400, None},
        {100, 111, None},
        {31, 200, None},
        {608, 200, None},
        {40, 431, None},
        {24, 432, Left},
        {56, 468, Left},
        {57, 450, None},
        {84, 450, Right},
        {116, 450, Right},
        {144, 432, Up},
        {176, 468, Up},
        {228, 450, Sound},
        {264, 450, Sound},
        {284, 450, Print},
        {316, 450, Print},
        {336, 450, Exit},
        {416, 450, Exit},
        {440, 450, Credits},
        {620, 450, Credits},
        {621, 450, None},
        {23, 450, None},
        {300, 469, None},
        {500, 472, None},
        {200, 450, None},
    };
    for (const Case& c : cases) EXPECT_EQ(command_at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(ReadCommand, OnlyTheLeftButtonClicksAndAHeldButtonClicksAgainAtOnce) {
    TestHost host;
    patterned_screen();
    screen_redrawn = 1;
    auto& m = machine::the_machine();
    // The right button, then the left one over the Right button of the bar.
    m.queue_mouse({100, 100, 2});
    m.queue_mouse({100, 100, 0});
    m.queue_mouse({200, 900, 1});
    EXPECT_EQ(read_command(), Right);
    // Still held: each call takes one poll and returns the same command, with no new input.
    const int waits = host.waits;
    host.inputs.push_back([] {});
    host.inputs.push_back([] {});
    EXPECT_EQ(read_command(), Right);
    EXPECT_EQ(read_command(), Right);
    EXPECT_EQ(host.waits, waits + 2);
}

TEST(Pointer, IsSavedDrawnAndRestoredExactlyWhereverItStands) {
    TestHost host;
    patterned_screen();
    const std::vector<uint8_t> clean(vram().begin(), vram().begin() + 5 * 65536);
    screen_redrawn = 1;
    pointer_x = pointer_y = 0;
    // (250, 100) straddles the start of bank 1; (623, 472) is the last place, reaching into
    // video memory below the screen; the others start a block right before each boundary.
    const std::pair<int, int> places[] = {{250, 100}, {623, 472}, {255, 101}, {500, 203},
                                          {120, 306}, {380, 408}, {3, 3}};
    for (auto [x, y] : places) {
        move_to(host, x, y);
        ASSERT_EQ(pointer_x, x);
        ASSERT_EQ(pointer_y, y);
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col) {
                const size_t at = size_t(y + row) * 640 + size_t(x + col);
                const uint8_t sprite = pointer_sprite[size_t(row * 16 + col)];
                ASSERT_EQ(vram()[at], sprite ? sprite : clean[at])
                    << x << "," << y << " +" << col << "," << row;
                ASSERT_EQ(save_under[row * 16 + col], clean[at]);
            }
        // Nothing outside the pointer's block changed.
        size_t changed = 0;
        for (size_t i = 0; i < clean.size(); ++i) changed += vram()[i] != clean[i];
        size_t drawn = size_t(std::count_if(pointer_sprite.begin(), pointer_sprite.end(),
                                            [](uint8_t p) { return p != 0; }));
        ASSERT_LE(changed, drawn);
    }
    // Moving away puts the last place back as it was.
    move_to(host, 10, 200);
    move_to(host, 11, 200);
    for (size_t i = 0; i < clean.size(); ++i)
        if (i / 640 < 200 || i / 640 >= 216) {
            ASSERT_EQ(vram()[i], clean[i]) << i;
        }
}

TEST(Pointer, InThe320x200ModeItsRowsAre320BytesAndItStopsAtTheEdges) {
    TestHost host;
    auto& m = machine::the_machine();
    m.set_mode(machine::VideoMode::Vga320x200);
    for (size_t i = 0; i < 2 * 65536; ++i) vram()[i] = uint8_t((i * 7 + i / 320) % 251);
    const std::vector<uint8_t> clean(vram().begin(), vram().begin() + 2 * 65536);
    row_length = 320;
    select_bank(1);  // the pointer must select bank 0 for itself
    init_mouse();
    screen_redrawn = 1;
    pointer_x = pointer_y = 0;
    // The place under the same point of the 640 x 480 window, and how much of the 16 x 16
    // block fits on the 320 x 200 screen.
    const struct {
        int x, y;           // pointer, 640 x 480
        int left, top;      // its block on the 320 x 200 screen
        int width, height;  // the part of the block on that screen
    } places[] = {
        {3, 5, 1, 2, 16, 16},         {250, 100, 125, 41, 16, 16}, {623, 472, 311, 196, 9, 4},
        {610, 300, 305, 125, 15, 16}, {100, 470, 50, 195, 16, 5},  {607, 439, 303, 182, 16, 16},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << "pointer at " << p.x << "," << p.y);
        move_to(host, p.x, p.y);
        for (int row = 0; row < p.height; ++row)
            for (int col = 0; col < p.width; ++col) {
                const size_t at = size_t(p.top + row) * 320 + size_t(p.left + col);
                const uint8_t sprite = pointer_sprite[size_t(row * 16 + col)];
                ASSERT_EQ(vram()[at], sprite ? sprite : clean[at]) << "+" << col << "," << row;
                ASSERT_EQ(save_under[row * 16 + col], clean[at]) << "+" << col << "," << row;
            }
        // Nothing changed outside that part: no wrap into the next row, nothing below row 199,
        // nothing in bank 1.
        for (size_t i = 0; i < clean.size(); ++i) {
            const int row = int(i / 320) - p.top, col = int(i % 320) - p.left;
            const bool inside =
                i < 64000 && row >= 0 && row < p.height && col >= 0 && col < p.width;
            if (!inside) {
                ASSERT_EQ(vram()[i], clean[i]) << "offset " << i;
            }
        }
    }
    // Moving on puts back what was there.
    move_to(host, 0, 0);
    move_to(host, 2, 0);
    for (size_t i = 0; i < clean.size(); ++i)
        if (i / 320 >= 16 || i % 320 >= 17) {
            ASSERT_EQ(vram()[i], clean[i]) << "offset " << i;
        }
}

TEST(Pointer, AfterAWholeRedrawNothingStaleIsPutBack) {
    TestHost host;
    patterned_screen();
    screen_redrawn = 1;
    move_to(host, 300, 300);
    // The screen is replaced: a fresh picture, and the flag raised as draw_background does.
    std::fill(vram().begin(), vram().begin() + 5 * 65536, uint8_t(9));
    screen_redrawn = 1;
    // Same place: nothing is drawn at all.
    host.inputs.push_back([] {});
    move_to(host, 300, 300);
    EXPECT_EQ(vram()[300 * 640 + 300], 9);
    move_to(host, 40, 40);
    EXPECT_EQ(screen_redrawn, 0);
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col)
            ASSERT_EQ(vram()[size_t(300 + row) * 640 + size_t(300 + col)], 9);
}

TEST(Pointer, AnIdleMouseCostsOneDriverCallAndDrawsNothing) {
    TestHost host;
    patterned_screen();
    screen_redrawn = 1;
    move_to(host, 100, 100);
    const auto before = vram();
    host.inputs.push_back([] {});
    poll_mouse();
    EXPECT_EQ(host.waits, 1);
    EXPECT_EQ(vram(), before);
    // One driver unit of movement that halves to the same pixel draws nothing either.
    machine::the_machine().queue_mouse({201, 200, 0});
    poll_mouse();
    EXPECT_EQ(vram(), before);
}

TEST(PointerSprite, IsTheArrowAndTheBadge) {
    // The arrow, row by row: colour 197 and colour 254 columns; all others transparent.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> arrow = {
        {{0, 1}, {}},
        {{0, 2, 3}, {1}},
        {{0, 4, 5}, {1, 2, 3}},
        {{0, 6, 7}, {1, 2, 3, 4, 5}},
        {{0, 8, 9}, {1, 2, 3, 4, 5, 6, 7}},
        {{0, 10, 11}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13}, {4, 5}},
        {{4, 7}, {5, 6}},
        {{5, 8}, {6, 7}},
    };
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 16; ++col) {
            const auto& [khaki, yellow] = arrow[size_t(row)];
            const uint8_t want = std::count(khaki.begin(), khaki.end(), col)     ? 197
                                 : std::count(yellow.begin(), yellow.end(), col) ? 254
                                                                                 : 0;
            EXPECT_EQ(pointer_sprite[size_t(row * 16 + col)], want) << row << "," << col;
        }
    for (int col = 0; col < 16; ++col) {
        EXPECT_EQ(pointer_sprite[size_t(9 * 16 + col)], 197);
        EXPECT_EQ(pointer_sprite[size_t(10 * 16 + col)], 254);
    }
    // The badge's letters: both colours only, transparent at both sides.
    for (int row = 11; row < 16; ++row) {
        EXPECT_EQ(pointer_sprite[size_t(row * 16)], 0);
        EXPECT_EQ(pointer_sprite[size_t(row * 16 + 15)], 0);
        for (int col = 1; col < 15; ++col) {
            const uint8_t p = pointer_sprite[size_t(row * 16 + col)];
            EXPECT_TRUE(p == 197 || p == 254);
        }
    }
}
