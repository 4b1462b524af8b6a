#include "gfx/chrome.h"

#include <algorithm>

namespace picgen {

void draw_chrome(Image& img, const LogoText& t, const ChromeStyle& s) {
    const double reach =
        3 * s.shadow_blur + std::max(std::fabs(s.shadow_dx), std::fabs(s.shadow_dy)) +
        4 * s.glow_radius + s.extrude * std::max(std::fabs(s.ex), std::fabs(s.ey)) + 4;
    const int x0 = std::max(0, int(t.x0 - reach)), x1 = std::min(img.w - 1, int(t.x1 + reach));
    const int y0 = std::max(0, int(t.y0 - reach)), y1 = std::min(img.h - 1, int(t.y1 + reach));
    const int fw = x1 - x0 + 1, fh = y1 - y0 + 1;
    if (fw <= 0 || fh <= 0) return;
    std::vector<double> f(size_t(fw) * fh);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x)
            f[size_t(y) * fw + x] = std::min(60.0, t.sdf(x0 + x + 0.5, y0 + y + 0.5));
    auto field = [&](double x, double y) {
        // Bilinear look-up in image coordinates (pixel centres at +0.5).
        double fx = std::clamp(x - 0.5 - x0, 0.0, fw - 1.001),
               fy = std::clamp(y - 0.5 - y0, 0.0, fh - 1.001);
        int ix = int(fx), iy = int(fy);
        double ax = fx - ix, ay = fy - iy;
        auto g = [&](int xx, int yy) {
            return f[size_t(std::min(yy, fh - 1)) * fw + std::min(xx, fw - 1)];
        };
        return lerp(lerp(g(ix, iy), g(ix + 1, iy), ax), lerp(g(ix, iy + 1), g(ix + 1, iy + 1), ax),
                    ay);
    };
    // Everything the letters cover, the extrusion included, casts the shadow.
    auto solid = [&](double x, double y) {
        double d = field(x, y);
        for (int k = 1; k <= s.extrude; ++k) d = std::min(d, field(x - k * s.ex, y - k * s.ey));
        return d;
    };
    Field shadow(fw, fh), halo(fw, fh);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            double px = x0 + x + 0.5, py = y0 + y + 0.5;
            shadow.at(x, y) = clamp01(0.5 - solid(px - s.shadow_dx, py - s.shadow_dy));
            halo.at(x, y) = std::max(0.0, field(px, py));
        }
    blur(shadow, s.shadow_blur);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            V3& p = img.at(x0 + x, y0 + y);
            double d = halo.at(x, y);
            if (d > 0) p += s.glow_colour * std::exp(-d / s.glow_radius);
            p = p * (1 - s.shadow_strength * shadow.at(x, y));
        }

    // Extruded side: the nearest layer behind the face that covers the pixel gives its colour.
    if (s.extrude > 0 && s.side) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                double px = x + 0.5, py = y + 0.5;
                for (int k = 1; k <= s.extrude; ++k) {
                    double sx = px - k * s.ex, sy = py - k * s.ey;
                    double d = field(sx, sy);
                    if (d > 0.5) continue;
                    double gx = field(sx + 1, sy) - field(sx - 1, sy),
                           gy = field(sx, sy + 1) - field(sx, sy - 1);
                    double gl = std::hypot(gx, gy);
                    double shade = gl > 0 ? clamp01(0.5 - 0.5 * (gx * s.light.x + gy * s.light.y) /
                                                              gl / std::hypot(s.light.x, s.light.y))
                                          : 0.5;
                    img.blend(x, y, s.side(shade, double(k) / s.extrude), clamp01(0.5 - d));
                    break;
                }
            }
    }

    const double top = t.band_top, bottom = t.band_bottom;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (field(x + 0.5, y + 0.5) > 1.5) continue;
            double cov = 0;
            V3 col;
            for (int k = 0; k < 4; ++k) {
                double sx = x + 0.25 + 0.5 * (k & 1), sy = y + 0.25 + 0.5 * (k >> 1);
                double sd = t.sdf(sx, sy);
                if (sd > 0) continue;
                cov += 0.25;
                double in = -sd;
                V3 n(0, 0, 1);
                if (in < s.bevel) {
                    double gx = t.sdf(sx + 0.5, sy) - t.sdf(sx - 0.5, sy);
                    double gy = t.sdf(sx, sy + 0.5) - t.sdf(sx, sy - 0.5);
                    n = normalize(V3(gx * 1.2, gy * 1.2, 0.6));
                }
                double v = (sy - top) / (bottom - top);
                V3 c = s.env(clamp01(v * 0.96 + 0.02 + n.y * s.bend));
                c = c * (0.75 + 0.35 * dot(n, s.light));
                double specular =
                    std::pow(std::max(0.0, dot(reflect(V3(0, 0, -1), n), s.light)), s.spec_power);
                c += V3(1, 1, 1) * (specular * s.specular);
                if (in < 0.9) c = c * s.rim;
                col += vclamp(c) * 0.25;
            }
            if (cov > 0) img.blend(x, y, col / cov, cov);
        }
}

}  // namespace picgen
