// Where the machine's screen goes in a host's window, and which pixel of it a window position
// points at: the same for every host, so that a click lands on the same pixel everywhere.
#pragma once

#include <cstdint>

#include "machine/machine.h"

struct ScreenRect {
    int x = 0, y = 0, w = 640, h = 480;
};

// The largest 4:3 rectangle centred in a window of w × h units.
ScreenRect fit_screen(int window_w, int window_h);

// The mouse driver's reading for a position in the window: two units per pixel of the
// 640 × 480 screen, whatever the rectangle's size; positions outside it are clamped.
machine::MouseReading mouse_reading_at(const ScreenRect& r, int window_x, int window_y,
                                       uint8_t buttons);
