#include "machine/display.h"

#include <algorithm>

#include "machine/vga_rom_font.h"

namespace machine {

namespace {

// The attribute controller's default map of the 16 text and 16-colour indexes to DAC entries.
constexpr uint8_t attribute_map[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

uint32_t dac_colour(const std::array<uint8_t, 768>& dac, int index) {
    const uint8_t* c = &dac[size_t(index) * 3];
    return uint32_t(widen6(c[0])) << 16 | uint32_t(widen6(c[1])) << 8 | widen6(c[2]);
}

void render_text(const Machine& m, Frame& f) {
    const auto& dac = m.dac();
    const TextScreen& t = m.text();
    for (int row = 0; row < TextScreen::rows; ++row) {
        for (int col = 0; col < TextScreen::columns; ++col) {
            const int cell = row * TextScreen::columns + col;
            const uint8_t* glyph = &vga_rom_font[t.chars[cell] * 16];
            const uint8_t attr = t.attributes[cell];
            const uint32_t fg = dac_colour(dac, attribute_map[attr & 0x0F]);
            const uint32_t bg = dac_colour(dac, attribute_map[(attr >> 4) & 0x07]);
            for (int y = 0; y < 16; ++y) {
                uint32_t* out = &f.pixels[size_t(row * 16 + y) * f.width + col * 8];
                for (int x = 0; x < 8; ++x) out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}

}  // namespace

void render_frame(const Machine& m, Frame& f) {
    switch (m.mode()) {
        case VideoMode::Text80x25:
            f.width = 640, f.height = 400;
            break;
        case VideoMode::Vga320x200:
            f.width = 320, f.height = 200;
            break;
        default:
            f.width = 640, f.height = 480;
            break;
    }
    f.pixels.assign(size_t(f.width) * f.height, 0);
    if (!m.display_on()) return;

    const auto& vram = m.video_memory();
    const auto& dac = m.dac();
    switch (m.mode()) {
        case VideoMode::Text80x25:
            render_text(m, f);
            break;
        case VideoMode::Vga640x480x16: {
            uint32_t colours[16];
            for (int i = 0; i < 16; ++i) colours[i] = dac_colour(dac, attribute_map[i]);
            for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = colours[vram[i] & 0x0F];
            break;
        }
        default: {
            uint32_t colours[256];
            for (int i = 0; i < 256; ++i) colours[i] = dac_colour(dac, i);
            for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = colours[vram[i]];
            break;
        }
    }
}

}  // namespace machine
