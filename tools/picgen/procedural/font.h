// A small 5 x 7 capital font (with Hungarian accents) drawn from our own data, for logos,
// scrollers and captions inside the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "procedural/common.h"

namespace proc {

// Font pixels of one line of text: 6 pixels per character (5 and a gap), 9 rows (two rows for
// accents above the 7-row capitals). Lower case is drawn as capitals.
struct TextMask {
    int w = 0, h = 9;
    std::vector<uint8_t> bits;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && bits[size_t(y) * w + x]; }
};
TextMask text_mask(const std::string& utf8);
// The text scaled up smoothly as pen strokes: coverage 0..1, `scale` pixels per font pixel,
// `pad` empty pixels around, `weight` the pen radius in font pixels (0.5 is regular).
Field text_field(const std::string& utf8, double scale, int pad = 0, double weight = 0.5);
// Width in font pixels (without the trailing gap).
int text_width(const std::string& utf8);
// Decodes UTF-8 into code points (Latin-2 range is all we draw).
std::vector<uint32_t> decode_utf8(const std::string& s);

}  // namespace proc
