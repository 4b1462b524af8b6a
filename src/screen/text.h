// Text on the graphics screen: the 8 x 16 font on the 80 x 30 character grid, set pixels only.
#pragma once

#include <cstdint>

constexpr uint8_t entry_colour = 253;  // light grey: the menu's entries
constexpr uint8_t text_colour = 254;   // yellow: title line, article pages, credits

constexpr uint16_t grid_columns = 80;
constexpr uint16_t grid_rows = 30;

// One glyph's set pixels in a colour, its cell's top-left corner at pixel (x, y). No clipping.
void draw_glyph(uint8_t code, uint8_t colour, uint16_t x, uint16_t y);

// A 0-terminated code page 437 string from grid column, row on; past column 79 it goes on at
// column 0 of the next row. Characters that would fall below row 29 are dropped.
void draw_text(const char* text, uint16_t column, uint16_t row, uint8_t colour);
