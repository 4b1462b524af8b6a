// A Julia set of c = -0.8 + 0.156i, smoothly coloured on a cycling palette.
#include <cmath>

#include "gfx/fractal.h"
#include "pictures/pictures.h"

namespace picgen {

Picture make_julia() {
    const int w = 640, h = 400;
    const double cr = -0.8, ci = 0.156;
    const double width = 3.2, step = width / w;
    const std::vector<Stop> stops = {{0.00, rgb(8, 0, 24)},      {0.20, rgb(90, 10, 120)},
                                     {0.40, rgb(230, 40, 120)},  {0.58, rgb(255, 160, 40)},
                                     {0.72, rgb(255, 250, 200)}, {0.86, rgb(60, 120, 200)},
                                     {1.00, rgb(8, 0, 24)}};
    return render_escape_time(
        w, h, [&](double x, double y) { return escape(x, y, cr, ci, 2000); }, -width / 2,
        step * h / 2, step, stops, [](double v) { return std::log(v + 1) * 0.9; }, rgb(0, 0, 0));
}

}  // namespace picgen
