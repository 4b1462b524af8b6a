// The mouse: the software pointer on the banked screen and the mapping of clicks to commands.
#pragma once

#include <cstdint>

// A click: the code in the low byte and, with Item, the entry index (0-35) in the high byte.
using Command = uint16_t;
enum CommandCode : uint8_t {
    Item = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Sound = 4,
    Print = 5,
    Exit = 6,
    Credits = 7,
    None = 255,
};
constexpr Command item_command(uint8_t index) {
    return Command(index << 8 | Item);
}
constexpr uint8_t command_code(Command c) {
    return uint8_t(c & 0xFF);
}
constexpr uint8_t item_index(Command c) {
    return uint8_t(c >> 8);
}

extern uint16_t pointer_x;  // the pointer's top-left pixel (its hot spot), 0-623
extern uint16_t pointer_y;  // 0-472
// 1 when the whole screen was replaced since the pointer was drawn: the pixels saved under it
// are gone and must not be put back.
extern uint16_t screen_redrawn;
extern uint8_t save_under[256];

// Resets the driver and sets its ranges to the pointer's (two driver units per pixel).
void init_mouse();

// Reads the driver once, moves the pointer if it moved, and returns the buttons.
uint16_t poll_mouse();

// Waits for the left button and returns the command of the pointer's place.
Command read_command();

// The zone table: the command of a click at pixel (x, y).
Command command_at(uint16_t x, uint16_t y);
