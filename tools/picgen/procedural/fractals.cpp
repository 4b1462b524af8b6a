// Mandelbrot and Julia sets with continuous (smooth) colouring on cycling palettes.
#include <algorithm>
#include <cmath>
#include <functional>

#include "procedural/common.h"
#include "procedural/pictures.h"

namespace proc {
namespace {

// Continuous escape count of z -> z^2 + c, or -1 when the orbit stays bounded.
double escape(double zr, double zi, double cr, double ci, int max_iter) {
    double pr = zr, pi_ = zi;  // periodicity check: a bounded orbit returns to where it was
    int check = 8;
    for (int n = 0; n < max_iter; ++n) {
        double rr = zr * zr, ii = zi * zi;
        if (rr + ii > 1e6) {
            // n + 1 - log2(log|z|): the fractional part that smooths the bands away.
            return n + 1 - std::log2(0.5 * std::log(rr + ii));
        }
        zi = 2 * zr * zi + ci;
        zr = rr - ii + cr;
        if (std::fabs(zr - pr) < 1e-14 && std::fabs(zi - pi_) < 1e-14) return -1;
        if (n == check) {
            pr = zr;
            pi_ = zi;
            check *= 2;
        }
    }
    return -1;
}

// Renders a set into a 255-colour cycling ramp (entry 0 is the inside), anti-aliasing the
// busy pixels with extra samples.
Picture render(int w, int h, const std::function<double(double, double)>& value, double x0, double y0,
               double step, const std::vector<Stop>& stops, const std::function<double(double)>& to_t,
               const Col& inside) {
    auto colour = [&](double v) {
        if (v < 0) return inside;
        double t = to_t(v);
        t -= std::floor(t);
        return ramp_at(stops, t);
    };
    Image img(w, h);
    std::vector<double> centre(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) centre[size_t(y) * w + x] = value(x0 + (x + 0.5) * step, y0 - (y + 0.5) * step);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y) = colour(centre[size_t(y) * w + x]);
    // Where a pixel differs much from a neighbour, average a 4 x 4 grid instead.
    Image out = img;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Col& c = img.at(x, y);
            float diff = 0;
            const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
            for (int k = 0; k < 4; ++k) {
                int xx = std::clamp(x + nx[k], 0, w - 1), yy = std::clamp(y + ny[k], 0, h - 1);
                const Col& d = img.at(xx, yy);
                diff = std::max(diff, std::fabs(c.r - d.r) + std::fabs(c.g - d.g) + std::fabs(c.b - d.b));
            }
            if (diff < 0.12f) continue;
            Col sum;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    sum += colour(value(x0 + (x + (sx + 0.5) / 4) * step, y0 - (y + (sy + 0.5) / 4) * step));
            out.at(x, y) = sum * (1 / 16.0f);
        }
    Picture pic(w, h);
    set_colour(pic, 0, inside);
    for (int i = 1; i < 256; ++i) set_colour(pic, i, ramp_at(stops, (i - 1) / 255.0));
    vga_snap(pic);
    map_to_palette(out, pic, 0, 255, Dither::none);
    return pic;
}

}  // namespace

Picture make_mandelbrot() {
    // Seahorse valley, between the main cardioid and the period-2 bulb.
    const int w = 640, h = 480;
    const double cx = -0.7435669, cy = 0.1314023, width = 0.0022878;
    const double step = width / w;
    // Navy, white, gold, rust: the palette cycles once per band.
    const std::vector<Stop> stops = {
        {0.00, rgb8(0, 7, 100)},   {0.16, rgb8(32, 107, 203)}, {0.42, rgb8(237, 255, 255)},
        {0.64, rgb8(255, 170, 0)}, {0.86, rgb8(70, 2, 10)},   {1.00, rgb8(0, 7, 100)}};
    return render(
        w, h, [](double x, double y) { return escape(0, 0, x, y, 4000); }, cx - width / 2, cy + step * h / 2, step,
        stops, [](double v) { return std::sqrt(v) * 0.55; }, rgb8(0, 0, 0));
}

Picture make_julia() {
    const int w = 640, h = 400;
    const double cr = -0.8, ci = 0.156;
    const double width = 3.2, step = width / w;
    const std::vector<Stop> stops = {
        {0.00, rgb8(8, 0, 24)},     {0.20, rgb8(90, 10, 120)}, {0.40, rgb8(230, 40, 120)},
        {0.58, rgb8(255, 160, 40)}, {0.72, rgb8(255, 250, 200)}, {0.86, rgb8(60, 120, 200)},
        {1.00, rgb8(8, 0, 24)}};
    return render(
        w, h, [&](double x, double y) { return escape(x, y, cr, ci, 2000); }, -width / 2, step * h / 2, step, stops,
        [](double v) { return std::log(v + 1) * 0.9; }, rgb8(0, 0, 0));
}

}  // namespace proc
