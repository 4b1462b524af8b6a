// The video BIOS over the machine.
#include "platform/bios.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

using machine::the_machine;

TEST(VideoBios, RefreshControlSwitchesTheDisplayAndAModeSetTurnsItBackOn) {
    TestHost host;
    auto& m = the_machine();
    bios_video_refresh(1);
    EXPECT_FALSE(m.display_on());
    bios_set_video_mode(0x13);
    EXPECT_EQ(m.mode(), machine::VideoMode::Vga320x200);
    EXPECT_TRUE(m.display_on());
    bios_video_refresh(0);
    EXPECT_TRUE(m.display_on());
    EXPECT_EQ(host.events, (std::vector<std::string>{"display off", "mode 13", "display on"}));
}
