// The VGA card's 8 x 16 character set as its ROM holds it: 256 glyphs of 16 rows, code page
// 437 order. Converted from the console font at build time.
#pragma once

#include <cstdint>

namespace machine {

extern const uint8_t vga_rom_font[4096];

}  // namespace machine
