// What the monitor shows: the machine's screen as native-size RGB pixels, for the hosts.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace machine {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom
};

// The screen as the monitor would show it now: text mode 640 x 400 drawn with the card's ROM
// font, the
// 16-colour mode 640 x 480, mode 13h 320 x 200, the SVGA mode 640 x 480; all through the DAC
// (6-bit values widened to 8); black while the display is switched off.
void render_frame(const Machine& m, Frame& frame);

// A 6-bit DAC component as an 8-bit one.
constexpr uint8_t widen6(uint8_t c) {
    return uint8_t((c << 2) | (c >> 4));
}

}  // namespace machine
