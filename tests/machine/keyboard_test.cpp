// The BIOS words every host translates its keys into.
#include "machine/keyboard.h"

#include <gtest/gtest.h>

namespace {

namespace keys = machine::keys;

TEST(Keyboard, TypedCharactersCarryTheScanCodeOfTheirKey) {
    const struct {
        uint8_t character;
        uint16_t word;
    } cases[] = {
        {'1', 0x0231},  {'!', 0x0221},  {'0', 0x0B30},  {'9', 0x0A39},  {'a', 0x1E61},
        {'A', 0x1E41},  {'q', 0x1071},  {'m', 0x326D},  {'/', 0x352F},  {'?', 0x353F},
        {'\\', 0x2B5C}, {'`', 0x2960},  {' ', 0x3920},  {0x1B, 0x011B}, {0x0D, 0x1C0D},
        {0x08, 0x0E08}, {0x09, 0x0F09}, {0x01, 0x1E01},  // Ctrl+A
        {0x1A, 0x2C1A},                                  // Ctrl+Z
        {0x82, 0x0082},  // é: no key of the US layout, as typed with Alt and the keypad
        {0x93, 0x0093},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys::for_character(c.character), c.word) << unsigned(c.character);
    }
}

TEST(Keyboard, NamedKeysAreTheBiosWords) {
    EXPECT_EQ(keys::escape, 0x011B);
    EXPECT_EQ(keys::enter, 0x1C0D);
    EXPECT_EQ(keys::function(1), 0x3B00);
    EXPECT_EQ(keys::function(10), 0x4400);
    EXPECT_EQ(keys::function(11), 0x8500);
    EXPECT_EQ(keys::function(12), 0x8600);
    EXPECT_EQ(keys::up, 0x4800);
    EXPECT_EQ(keys::left, 0x4B00);
}

}  // namespace
