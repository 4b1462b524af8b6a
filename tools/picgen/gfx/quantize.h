// The quantiser (a true-colour image to a 256-colour picture) and the palette helpers.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "gfx/image.h"
#include "picture.h"

namespace picgen {

enum class Dither { None, Floyd, Ordered };
struct Quant {
    Dither dither = Dither::Floyd;
    double strength = 0.85;  // error fraction passed on (Floyd) or amplitude (Ordered)
    std::vector<std::pair<int, std::array<int, 3>>> fixed;  // palette entries that must stay
    // 0..1: weights rare colours up (a colour's count becomes count^(1 - detail)), so that
    // small bright things such as stars and highlights get entries of their own.
    double detail = 0;
};
// Exact palette when the picture has few enough colours; otherwise median cut refined by
// k-means over a 6-bit histogram, then mapping with the chosen dithering.
Picture quantize(const Image& img, const Quant& q = {});

// The VGA DAC takes 6 bits: the 8-bit value the program will show (value >> 2, widened back).
int dac6(double v);
// Every palette entry as the DAC will show it.
void snap_to_dac(Picture& p);
// Palette entry from a colour (clipped to 0..1).
void set_colour(Picture& p, int index, V3 c);
// Fills palette entries first..last along the stops.
void ramp_palette(Picture& p, int first, int last, const std::vector<Stop>& stops);

}  // namespace picgen
