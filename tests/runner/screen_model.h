// What the screen must show, worked out independently of the program: the background picture
// decoded from its file, text laid on it from the font, colours through a palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

class ScreenModel {
  public:
    // The menu background: the picture file's pixels, its palette shifted right by 2.
    static ScreenModel background();
    // A picture file on a screen of width x height: its pixels from the top left on, followed
    // by its palette tail decoded as pixels (as the viewer's decoder does); its palette.
    static ScreenModel picture(const std::string& pcx_path, int width, int height);

    // Text in colour from column, row of the 80 x 30 grid (no wrap: tests keep it short).
    void draw_text(const std::string& cp437, int column, int row, uint8_t colour);
    // The screen as the runner's snapshot shows it: 6-bit DAC values widened to 8 bits.
    RgbImage rgb() const;

    int width = 640;
    int height = 480;
    std::vector<uint8_t> pixels;
    std::array<uint8_t, 768> palette{};  // 6-bit
};

// How many pixels of the snapshot differ from the model (and where the first one is).
struct Difference {
    size_t count = 0;
    int x = -1, y = -1;
};
Difference compare(const RgbImage& snapshot, const RgbImage& expected);
