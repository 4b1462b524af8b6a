// The Mandelbrot set's seahorse valley, smoothly coloured on a cycling palette.
#include <cmath>

#include "gfx/fractal.h"
#include "pictures/pictures.h"

namespace picgen {

Picture make_mandelbrot() {
    // Seahorse valley, between the main cardioid and the period-2 bulb.
    const int w = 640, h = 480;
    const double cx = -0.7435669, cy = 0.1314023, width = 0.0022878;
    const double step = width / w;
    // Navy, white, gold, rust: the palette cycles once per band.
    const std::vector<Stop> stops = {{0.00, rgb(0, 7, 100)},     {0.16, rgb(32, 107, 203)},
                                     {0.42, rgb(237, 255, 255)}, {0.64, rgb(255, 170, 0)},
                                     {0.86, rgb(70, 2, 10)},     {1.00, rgb(0, 7, 100)}};
    return render_escape_time(
        w, h, [](double x, double y) { return escape(0, 0, x, y, 4000); }, cx - width / 2,
        cy + step * h / 2, step, stops, [](double v) { return std::sqrt(v) * 0.55; }, rgb(0, 0, 0));
}

}  // namespace picgen
