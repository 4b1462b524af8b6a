// The one quantiser: a true-colour image to a 256-colour picture.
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
    const std::vector<float>* dither_mask = nullptr;        // per pixel 0..1, scales dithering
    int colours = 256;
};
// Exact palette when the picture has few enough colours; otherwise median cut refined by
// k-means over a 6-bit histogram, then mapping with the chosen dithering.
Picture quantize(const Image& img, const Quant& q = {});

}  // namespace picgen
