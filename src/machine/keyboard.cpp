#include "machine/keyboard.h"

#include <array>

namespace machine::keys {

namespace {

// Scan codes of the US layout, by character; 0 where no key types it.
constexpr std::array<uint8_t, 128> scan_codes = [] {
    std::array<uint8_t, 128> t{};
    const auto row = [&t](const char* plain, const char* shifted, uint8_t first) {
        for (uint8_t i = 0; plain[i]; ++i) {
            t[uint8_t(plain[i])] = uint8_t(first + i);
            t[uint8_t(shifted[i])] = uint8_t(first + i);
        }
    };
    row("1234567890-=", "!@#$%^&*()_+", 0x02);
    row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
    // Ctrl with a letter types its control character on the letter's key.
    for (char c = 'a'; c <= 'z'; ++c) t[uint8_t(c - 'a' + 1)] = t[uint8_t(c)];
    t[0x1B] = 0x01;
    t[0x08] = 0x0E;
    t[0x09] = 0x0F;
    t[0x0D] = 0x1C;
    t[0x20] = 0x39;
    return t;
}();

}  // namespace

uint16_t for_character(uint8_t character) {
    return word(character < 0x80 ? scan_codes[character] : 0, character);
}

}  // namespace machine::keys
