// The 5 x 7 bitmap font (ASCII and the Hungarian accented letters) for captions, screens and
// labels inside the pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/image.h"

namespace picgen {

// The characters of a text the pictures draw; one that is not well-formed UTF-8 is an error.
std::u32string text_utf32(const std::string& utf8);
// y is the top of the capitals; accents of capitals go 2 rows above, descenders 2 below.
// advance is the cell width in font pixels (6 suits the 5-wide glyphs; bold widens by one).
int draw_text(Image& img, int x, int y, const std::string& utf8, V3 c, int scale = 1,
              int advance = 6, bool bold = false);
int text_width(const std::string& utf8, int scale = 1, int advance = 6);
// The glyph as 11 rows of 5 bits (bit 4 = leftmost): 2 accent rows, 7 body rows, 2 descender rows.
std::array<uint8_t, 11> glyph_rows(char32_t c);
// The text scaled up smoothly as pen strokes: coverage 0..1, `scale` pixels per font pixel,
// `pad` empty pixels around, `weight` the pen radius in font pixels (0.5 is regular). Row
// pad + 2 * scale is the top of the capitals, as the two accent rows come first.
Field text_field(const std::string& utf8, double scale, int pad = 0, double weight = 0.5);

}  // namespace picgen
