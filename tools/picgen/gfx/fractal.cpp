#include "gfx/fractal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/image.h"
#include "gfx/quantize.h"

namespace picgen {

namespace {

// The palette entry nearest to each colour, matched at the DAC's 6 bits per channel with
// weights of their own: the screenshots show these bands, and the quantiser's finer match
// would move a quarter of their pixels to a neighbouring entry.
void map_to_palette(const Image& img, Picture& pic) {
    auto six = [](float v) { return std::clamp(int(v * 63.0f + 0.5f), 0, 63); };
    std::vector<int16_t> cache(size_t(1) << 18, -1);
    for (size_t i = 0; i < img.px.size(); ++i) {
        const V3& c = img.px[i];
        int key = six(float(c.x)) << 12 | six(float(c.y)) << 6 | six(float(c.z));
        int16_t& entry = cache[size_t(key)];
        if (entry < 0) {
            float kr = (key >> 12) / 63.0f, kg = ((key >> 6) & 63) / 63.0f, kb = (key & 63) / 63.0f;
            float best = 1e30f;
            for (int k = 0; k < 256; ++k) {
                float dr = pic.palette[size_t(k) * 3] / 255.0f - kr;
                float dg = pic.palette[size_t(k) * 3 + 1] / 255.0f - kg;
                float db = pic.palette[size_t(k) * 3 + 2] / 255.0f - kb;
                float d = 1.0f * dr * dr + 1.25f * dg * dg + 0.8f * db * db;
                if (d < best) {
                    best = d;
                    entry = int16_t(k);
                }
            }
        }
        pic.pixels[i] = uint8_t(entry);
    }
}

}  // namespace

double escape(double zr, double zi, double cr, double ci, int max_iter) {
    double pr = zr, pi = zi;  // periodicity check: a bounded orbit returns to where it was
    int check = 8;
    for (int n = 0; n < max_iter; ++n) {
        double rr = zr * zr, ii = zi * zi;
        if (rr + ii > 1e6) {
            // n + 1 - log2(log|z|): the fractional part that smooths the bands away.
            return n + 1 - std::log2(0.5 * std::log(rr + ii));
        }
        zi = 2 * zr * zi + ci;
        zr = rr - ii + cr;
        if (std::fabs(zr - pr) < 1e-14 && std::fabs(zi - pi) < 1e-14) return -1;
        if (n == check) {
            pr = zr;
            pi = zi;
            check *= 2;
        }
    }
    return -1;
}

Picture render_escape_time(int w, int h, const std::function<double(double, double)>& value,
                           double x0, double y0, double step, const std::vector<Stop>& stops,
                           const std::function<double(double)>& to_t, V3 inside) {
    auto colour = [&](double v) {
        if (v < 0) return inside;
        double t = to_t(v);
        return ramp(stops, t - std::floor(t));
    };
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = colour(value(x0 + (x + 0.5) * step, y0 - (y + 0.5) * step));
    Image out = img;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const V3& c = img.at(x, y);
            double diff = 0;
            const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
            for (int k = 0; k < 4; ++k) {
                const V3& d =
                    img.at(std::clamp(x + nx[k], 0, w - 1), std::clamp(y + ny[k], 0, h - 1));
                diff = std::max(diff,
                                std::fabs(c.x - d.x) + std::fabs(c.y - d.y) + std::fabs(c.z - d.z));
            }
            if (diff < 0.12) continue;
            V3 sum;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    sum += colour(
                        value(x0 + (x + (sx + 0.5) / 4) * step, y0 - (y + (sy + 0.5) / 4) * step));
            out.at(x, y) = sum / 16.0;
        }
    Picture pic(w, h);
    set_colour(pic, 0, inside);
    for (int i = 1; i < 256; ++i) set_colour(pic, i, ramp(stops, (i - 1) / 255.0));
    snap_to_dac(pic);
    map_to_palette(out, pic);
    return pic;
}

}  // namespace picgen
