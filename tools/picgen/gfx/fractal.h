// Escape-time fractals (the Mandelbrot and Julia sets) drawn onto a cycling palette.
#pragma once

#include <functional>
#include <vector>

#include "gfx/maths.h"
#include "picture.h"

namespace picgen {

// Continuous escape count of z -> z^2 + c from z, or -1 when the orbit stays bounded.
double escape(double zr, double zi, double cr, double ci, int max_iter);

// Renders value(x, y) over a w x h grid of the plane (top left x0, y0, step per pixel, y up).
// Entry 0 is `inside` (value < 0); entries 1-255 are the stops, which to_t(value) cycles
// through. Pixels that differ much from a neighbour average a 4 x 4 grid of samples.
Picture render_escape_time(int w, int h, const std::function<double(double, double)>& value,
                           double x0, double y0, double step, const std::vector<Stop>& stops,
                           const std::function<double(double)>& to_t, V3 inside);

}  // namespace picgen
