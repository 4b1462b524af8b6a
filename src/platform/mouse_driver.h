// The PC mouse driver (interrupt 33h).
#pragma once

#include <cstdint>

struct MouseState {
    uint16_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
    uint16_t x;        // driver units
    uint16_t y;
};

void mouse_reset();                                           // function 0
void mouse_show_cursor();                                     // function 1
void mouse_hide_cursor();                                     // function 2
MouseState mouse_get_state();                                 // function 3
void mouse_set_horizontal_range(uint16_t min, uint16_t max);  // function 7
void mouse_set_vertical_range(uint16_t min, uint16_t max);    // function 8
