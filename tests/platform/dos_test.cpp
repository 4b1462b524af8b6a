// DOS over the machine: printing to the text screen, and keys read through DOS and the BIOS.
#include "platform/dos.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "support/test_support.h"

using machine::the_machine;

TEST(TextScreen, DosPrintStopsAtTheDollarAndScrollsAtTheBottom) {
    TestHost host;
    dos_print("AB\r\nC$D");
    const auto& t = the_machine().text();
    EXPECT_EQ(t.chars[0], 'A');
    EXPECT_EQ(t.chars[1], 'B');
    EXPECT_EQ(t.chars[80], 'C');
    EXPECT_EQ(t.chars[81], ' ');
    EXPECT_EQ(host.text, "AB\r\nC");

    for (int i = 0; i < 24; ++i) dos_print("x\r\n$");
    // 25 line ends from row 0: the first row has scrolled away.
    EXPECT_EQ(t.chars[0], 'C');
    EXPECT_EQ(t.chars[1], 'x');
    EXPECT_EQ(t.cursor_row, 24);
    EXPECT_EQ(t.cursor_column, 0);
}

TEST(Keyboard, BiosWaitsForAKeyAndDosGivesExtendedKeysInTwoReads) {
    TestHost host;
    auto& m = the_machine();
    host.inputs.push_back([&] { m.push_key(0x3B00); });  // F1
    host.inputs.push_back([&] { m.push_key(0x0231); });  // '1'
    EXPECT_EQ(dos_read_char_no_echo(), 0);
    EXPECT_EQ(dos_read_char_no_echo(), 0x3B);
    EXPECT_EQ(bios_read_key(), 0x0231);
    EXPECT_EQ(host.waits, 2);
}
