// The BIOS keyboard's words, as interrupt 16h function 00h hands them out: the key's scan code
// in the high byte, its character in the low byte (0 for keys without one). Every host
// translates what its user pressed into these, so the program sees the same words from a
// window, a terminal, a page or a script.
#pragma once

#include <cstdint>

namespace machine::keys {

constexpr uint16_t word(uint8_t scan, uint8_t character) {
    return uint16_t(scan << 8 | character);
}

inline constexpr uint16_t escape = word(0x01, 0x1B);
inline constexpr uint16_t backspace = word(0x0E, 0x08);
inline constexpr uint16_t tab = word(0x0F, 0x09);
inline constexpr uint16_t enter = word(0x1C, 0x0D);
inline constexpr uint16_t space = word(0x39, 0x20);

// The extended keys give no character; function 00h reports the grey ones like the keypad's.
inline constexpr uint16_t home = word(0x47, 0);
inline constexpr uint16_t up = word(0x48, 0);
inline constexpr uint16_t page_up = word(0x49, 0);
inline constexpr uint16_t left = word(0x4B, 0);
inline constexpr uint16_t right = word(0x4D, 0);
inline constexpr uint16_t end = word(0x4F, 0);
inline constexpr uint16_t down = word(0x50, 0);
inline constexpr uint16_t page_down = word(0x51, 0);
inline constexpr uint16_t insert = word(0x52, 0);
inline constexpr uint16_t del = word(0x53, 0);

// F1-F12 (n from 1 to 12). F11 and F12 came with the 101-key keyboard and have scan codes of
// their own after the keypad's.
constexpr uint16_t function(int n) {
    return word(uint8_t(n <= 10 ? 0x3A + n : 0x85 + n - 11), 0);
}

// The word of a typed code page 437 character: the scan code of its key on a US keyboard, with
// or without Shift or Ctrl; 0 as the scan code for a character typed another way (Alt and the
// keypad, or a national layout), as the BIOS gives it.
uint16_t for_character(uint8_t character);

}  // namespace machine::keys
