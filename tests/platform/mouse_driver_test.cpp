// The mouse driver over the machine.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

TEST(MouseDriver, ReadingsComeClampedToTheRangesAndNoPressIsLost) {
    TestHost host;
    auto& m = machine::the_machine();
    mouse_reset();
    mouse_set_horizontal_range(0, 1247);
    mouse_set_vertical_range(0, 944);
    // A press and release that both happen between two polls are still both seen.
    m.queue_mouse({1279, 959, 0});
    m.queue_mouse({1279, 959, 1});
    m.queue_mouse({1279, 959, 0});
    MouseState s = mouse_get_state();
    EXPECT_EQ(s.x, 1247);
    EXPECT_EQ(s.y, 944);
    EXPECT_EQ(s.buttons, 0);
    EXPECT_EQ(mouse_get_state().buttons, 1);
    EXPECT_EQ(mouse_get_state().buttons, 0);
    // Moves in a row merge: only where the mouse ends up matters.
    m.queue_mouse({10, 10, 0});
    m.queue_mouse({20, 30, 0});
    s = mouse_get_state();
    EXPECT_EQ(s.x, 20);
    EXPECT_EQ(s.y, 30);
    // Nothing new: the driver waits for the host once, then reports the same state.
    host.inputs.push_back([] {});
    s = mouse_get_state();
    EXPECT_EQ(s.x, 20);
    EXPECT_EQ(host.waits, 1);
}
