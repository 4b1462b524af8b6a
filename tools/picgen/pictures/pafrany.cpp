// The Barnsley fern: millions of points of the iterated function system gathered into a
// density map, shaded from deep green to lit yellow-green, with a second, out of focus fern
// behind it and a soft glow.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

// Runs the fern's IFS and adds each point (rotated, scaled, placed) into a density field,
// also summing the point's height on the frond (0 stem .. 1 tip) for colouring.
void gather(Field& dens, Field& tip, double ox, double oy, double scale, double angle, bool mirror,
            long points, uint64_t seed) {
    Random rng(seed);
    double x = 0, y = 0;
    double ca = std::cos(angle), sa = std::sin(angle);
    for (long i = 0; i < points; ++i) {
        double r = rng.real(), nx, ny;
        if (r < 0.01) {
            nx = 0;
            ny = 0.16 * y;
        } else if (r < 0.86) {
            nx = 0.85 * x + 0.04 * y;
            ny = -0.04 * x + 0.85 * y + 1.6;
        } else if (r < 0.93) {
            nx = 0.2 * x - 0.26 * y;
            ny = 0.23 * x + 0.22 * y + 1.6;
        } else {
            nx = -0.15 * x + 0.28 * y;
            ny = 0.26 * x + 0.24 * y + 0.44;
        }
        x = nx;
        y = ny;
        if (i < 20) continue;
        double fx = mirror ? -x : x;
        double px = ox + (fx * ca - y * sa) * scale, py = oy - (fx * sa + y * ca) * scale;
        int ix = int(px), iy = int(py);
        if (ix < 0 || iy < 0 || ix >= dens.w || iy >= dens.h) continue;
        dens.at(ix, iy) += 1;
        tip.at(ix, iy) += y / 10;
    }
}

}  // namespace

Picture make_pafrany() {
    const int w = 640, h = 480, ss = 2;
    Field dens(w * ss, h * ss), tip(w * ss, h * ss);
    Field back(w * ss, h * ss), back_tip(w * ss, h * ss);
    // The main frond sweeps up from the lower left; a smaller one leans the other way behind.
    gather(dens, tip, 150 * ss, 478 * ss, 51 * ss, -0.5, false, 5200000, 1);
    gather(back, back_tip, 610 * ss, 500 * ss, 40 * ss, 0.55, true, 1400000, 2);

    Image img(w, h);
    // Dark, slightly green background, lighter behind the frond.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = std::hypot(x - 330.0, y - 220.0) / 420;
            img.at(x, y) = mix(rgb(14, 30, 22), rgb(2, 5, 6), clamp01(d));
        }
    // The background fern, out of focus.
    Field bsmall(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0;
            for (int k = 0; k < ss * ss; ++k) s += back.at(x * ss + k % ss, y * ss + k / ss);
            bsmall.at(x, y) = s;
        }
    blur(bsmall, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = std::log1p(bsmall.at(x, y) * 0.5) / std::log1p(60.0);
            img.at(x, y) += rgb(30, 80, 40) * (clamp01(v) * 0.5);
        }

    // The frond: log density, coloured by how far up the frond the points are.
    Field small(w, h), small_tip(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0, t = 0;
            for (int k = 0; k < ss * ss; ++k) {
                s += dens.at(x * ss + k % ss, y * ss + k / ss);
                t += tip.at(x * ss + k % ss, y * ss + k / ss);
            }
            small.at(x, y) = s;
            small_tip.at(x, y) = s > 0 ? t / s : 0;
        }
    Field halo = small;
    blur(halo, 6);
    const double norm = std::log1p(160.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = clamp01(std::log1p(small.at(x, y)) / norm);
            double t = small_tip.at(x, y);
            V3 leaf = ramp({{0.0, rgb(10, 50, 20)},
                            {0.35, rgb(40, 130, 40)},
                            {0.7, rgb(130, 210, 70)},
                            {1.0, rgb(240, 255, 190)}},
                           v);
            // New growth at the tips is yellower.
            leaf = mix(leaf, leaf * V3(1.15, 1.05, 0.6), smoothstep(0.55, 1.0, t));
            V3 c = img.at(x, y) +
                   rgb(40, 110, 50) * (clamp01(std::log1p(halo.at(x, y)) / norm) * 0.35);
            img.at(x, y) = mix(c, leaf, smoothstep(0.0, 0.25, v));
        }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
