#include "gfx/crt.h"

#include <algorithm>

namespace picgen {

void draw_crt(Image& img, double x, double y, double w, double h, const Image& screen,
              const CrtStyle& s) {
    // Case: a rounded box lit from the upper left, a little darker towards the bottom.
    const double r = w * 0.04;
    fill_polygon(img,
                 {{x + r, y},
                  {x + w - r, y},
                  {x + w, y + r},
                  {x + w, y + h - r},
                  {x + w - r, y + h},
                  {x + r, y + h},
                  {x, y + h - r},
                  {x, y + r}},
                 [&](int px, int py) {
                     double t = clamp01((py - y) / h * 0.6 + (px - x) / w * 0.4);
                     double edge =
                         std::min(std::min(px - x, x + w - px), std::min(py - y, y + h - py));
                     V3 c = mix(s.case_light, s.case_dark, t);
                     if (edge < 2.5) c = c * (px - x < 2.5 || py - y < 2.5 ? 1.15 : 0.7);
                     return c * s.light;
                 });
    // Screen: inset, with a dark bezel and a bulge.
    const double sx0 = x + w * 0.1, sx1 = x + w * 0.9, sy0 = y + h * 0.08, sy1 = y + h * 0.8;
    fill_polygon(img,
                 {{sx0 - 4, sy0 - 4}, {sx1 + 4, sy0 - 4}, {sx1 + 4, sy1 + 4}, {sx0 - 4, sy1 + 4}},
                 s.case_dark * 0.45 * s.light);
    const double sw = sx1 - sx0, sh = sy1 - sy0, cr = std::min(sw, sh) * 0.08;
    V3 mean;
    for (const V3& p : screen.px) mean += p;
    mean = mean / double(screen.px.size());
    for (int py = int(sy0); py <= int(sy1); ++py)
        for (int px = int(sx0); px <= int(sx1); ++px) {
            double u = (px + 0.5 - sx0) / sw * 2 - 1, v = (py + 0.5 - sy0) / sh * 2 - 1;
            // Rounded corners of the glass.
            double ex = std::max(0.0, std::fabs(px + 0.5 - (sx0 + sx1) / 2) - (sw / 2 - cr));
            double ey = std::max(0.0, std::fabs(py + 0.5 - (sy0 + sy1) / 2) - (sh / 2 - cr));
            double cov = clamp01(cr - hyp(ex, ey) + 0.5);
            if (cov <= 0) continue;
            // Barrel: the picture shrinks a little towards the corners.
            double k = 1 + 0.06 * (u * u + v * v);
            double su = u * k, sv = v * k;
            V3 c(0.01, 0.012, 0.015);
            if (std::fabs(su) < 0.97 && std::fabs(sv) < 0.96) {
                double tx = (su / 0.97 + 1) / 2 * (screen.w - 1),
                       ty = (sv / 0.96 + 1) / 2 * (screen.h - 1);
                c = screen.sample(tx, ty);
                int line = int(ty * 2);
                if (line % 2) c = c * (1 - s.scanlines);
            }
            double vig = 1 - 0.35 * std::pow(std::max(std::fabs(u), std::fabs(v)), 4);
            c = c * vig + V3(0.03, 0.035, 0.04);
            // A soft reflection of the room in the glass, upper left.
            c += V3(0.06, 0.07, 0.08) * clamp01(1 - hyp(u + 0.6, v + 0.7) * 1.4);
            img.blend(px, py, c, cov);
        }
    // Power light and a little badge on the chin.
    fill_circle(img, x + w * 0.86, y + h * 0.9, std::max(1.2, w * 0.012), rgb(80, 255, 110));
    fill_polygon(img,
                 {{x + w * 0.42, y + h * 0.87},
                  {x + w * 0.58, y + h * 0.87},
                  {x + w * 0.58, y + h * 0.91},
                  {x + w * 0.42, y + h * 0.91}},
                 s.case_dark * 0.8 * s.light);
    if (s.glow > 0)
        glow(img, (sx0 + sx1) / 2, (sy0 + sy1) / 2, std::max(sw, sh) * 1.3,
             mean * 1.5 + V3(0.02, 0.03, 0.05), s.glow, 2);
}

}  // namespace picgen
