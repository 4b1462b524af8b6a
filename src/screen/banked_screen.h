// The banked 640 x 480 x 256 screen: pixel addresses, the bank cache in front of the SVGA
// kit, the stepping rules every drawing loop follows, and the display switch.
#pragma once

#include <cstdint>

constexpr uint16_t screen_width = 640;
constexpr uint16_t screen_height = 480;

// A place in video memory: the bank and the byte within the 64 KB window.
struct ScreenPos {
    uint8_t bank;
    uint16_t offset;
};

// The bank last handed to the kit; only select_bank touches it.
extern uint8_t current_bank;

// Bytes per row of the mode on the screen: 640, or 320 while a 200-line picture is shown in
// the 320 x 200 mode (the pointer draws itself to fit).
extern uint16_t row_length;

// The linear offset y * 640 + x split at bit 16. No range check.
ScreenPos pixel_address(uint16_t x, uint16_t y);

// Calls the kit only when the bank really changes.
void select_bank(uint8_t bank);

// One byte forward: the offset wraps to 0 and the bank moves on. True when it wrapped, so
// the caller knows a new bank must be selected before the next access.
inline bool step_forward(ScreenPos& pos) {
    if (++pos.offset != 0) return false;
    ++pos.bank;
    return true;
}

// To the next row of a block `width` pixels wide, after the row's last pixel (and after
// step_forward for it): the offset grows by 640 - width, its carry goes into the bank.
inline bool step_row(ScreenPos& pos, uint16_t width) {
    uint32_t sum = uint32_t(pos.offset) + (screen_width - width);
    pos.offset = uint16_t(sum);
    if (sum <= 0xFFFF) return false;
    ++pos.bank;
    return true;
}

// Fills banks 0-4 with colour 0 (the 307,200 visible pixels and the undisplayed rest of bank
// 4); bank 4 stays selected.
void clear_screen();

// The display output off and on (video memory and the DAC stay reachable).
void screen_off();
void screen_on();
