#include "screen/text.h"

#include "data/builtin.h"
#include "platform/video_window.h"
#include "screen/banked_screen.h"

void draw_glyph(uint8_t code, uint8_t colour, uint16_t x, uint16_t y) {
    ScreenPos pos = pixel_address(x, y);
    const uint8_t* glyph = &font_8x16[code * 16];
    for (int row = 0; row < 16; ++row) {
        for (uint8_t bit = 0x80; bit != 0; bit >>= 1) {
            if (glyph[row] & bit) {
                select_bank(pos.bank);
                video_write(pos.offset, colour);
            }
            step_forward(pos);
        }
        step_row(pos, 8);
    }
}

void draw_text(const char* text, uint16_t column, uint16_t row, uint8_t colour) {
    for (const char* p = text; *p != 0; ++p) {
        // Below the grid there is no screen; the original would have drawn into whatever
        // video memory followed.
        if (row >= grid_rows) return;
        draw_glyph(uint8_t(*p), colour, uint16_t(column * 8), uint16_t(row * 16));
        if (++column == grid_columns) {
            column = 0;
            ++row;
        }
    }
}
