// The demo-scene plasma: a sum of sines indexing a palette made to be cycled.
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {

Picture make_plazma() {
    const int w = 320, h = 200;
    Picture pic(w, h);
    // One full turn of the palette passes through every hue band and back, so cycling it
    // (as the effect does at run time) never jumps.
    ramp_palette(pic, 0, 255,
                 {{0.000, rgb(16, 0, 48)},
                  {0.125, rgb(110, 0, 140)},
                  {0.250, rgb(235, 30, 120)},
                  {0.375, rgb(255, 140, 30)},
                  {0.500, rgb(255, 245, 170)},
                  {0.625, rgb(60, 210, 170)},
                  {0.750, rgb(10, 110, 190)},
                  {0.875, rgb(20, 30, 110)},
                  {1.000, rgb(16, 0, 48)}});
    snap_to_dac(pic);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pixels are taller than wide on the screen; 1.2 keeps the blobs round.
            double fx = x, fy = y * 1.2;
            double v =
                std::sin(fx * 0.045 + 1.3) + std::sin((fx * 0.6 + fy * 0.8) * 0.037) +
                std::sin(std::hypot(fx - 230, fy - 60) * 0.058) +
                std::sin(std::hypot(fx - 70, fy - 190) * 0.043 + std::sin(fy * 0.021) * 2.0) +
                std::sin(fy * 0.052 + std::sin(fx * 0.018) * 2.4);
            // v lies in -5..5; three palette turns over the range.
            double t = (v + 5) / 10 * 3.0;
            pic.at(x, y) = uint8_t(int(std::floor(t * 256)) & 255);
        }
    return pic;
}

}  // namespace picgen
