#include "host/common/screen_fit.h"

#include <algorithm>
#include <cmath>

ScreenRect fit_screen(int w, int h) {
    int rw = w, rh = w * 3 / 4;
    if (rh > h) rh = h, rw = h * 4 / 3;
    return {(w - rw) / 2, (h - rh) / 2, rw, rh};
}

machine::MouseReading mouse_reading_at(const ScreenRect& r, int window_x, int window_y,
                                       uint8_t buttons) {
    const double px = (window_x - r.x + 0.5) * 640.0 / r.w;
    const double py = (window_y - r.y + 0.5) * 480.0 / r.h;
    const int x = std::clamp(int(std::floor(px * 2)), 0, 1279);
    const int y = std::clamp(int(std::floor(py * 2)), 0, 959);
    return {x, y, buttons};
}
