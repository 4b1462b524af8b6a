#include "gfx/pixel.h"

#include <algorithm>

namespace picgen {

void Layer::poly(const Poly& p, V3 col) {
    raster_polygon(w, h, p, false, [&](int x, int y, double) { put(x, y, col); });
}

void Layer::poly(const Poly& p, const std::function<V3(int, int)>& shader) {
    raster_polygon(w, h, p, false, [&](int x, int y, double) { put(x, y, shader(x, y)); });
}

void Layer::rect(int x0, int y0, int x1, int y1, V3 col) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) put(x, y, col);
}

void Layer::blob(double cx, double cy, double rx, double ry, const Ramp& r, double angle,
                 double bright) {
    double ca = std::cos(angle), sa = std::sin(angle);
    int reach = int(std::max(rx, ry)) + 1;
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double u = (dx * ca + dy * sa) / rx, v = (-dx * sa + dy * ca) / ry;
            double d2 = u * u + v * v;
            if (d2 > 1) continue;
            // Normal of the ellipsoid, turned back to the screen.
            V3 n(u * ca - v * sa, u * sa + v * ca, std::sqrt(1 - d2));
            double l = 0.2 + 0.8 * std::max(0.0, dot(normalize(n), light)) + bright;
            put(x, y, dither_ramp(r, l, x, y));
        }
}

void Layer::tube(double x0, double y0, double r0, double x1, double y1, double r1, const Ramp& r,
                 double bright) {
    double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy, len = std::sqrt(l2);
    double rm = std::max(r0, r1);
    int xa = int(std::min(x0, x1) - rm) - 1, xb = int(std::max(x0, x1) + rm) + 1;
    int ya = int(std::min(y0, y1) - rm) - 1, yb = int(std::max(y0, y1) + rm) + 1;
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            double t = l2 > 0 ? clamp01((px * dx + py * dy) / l2) : 0;
            double rad = lerp(r0, r1, t);
            double ex = px - dx * t, ey = py - dy * t;
            double d = std::sqrt(ex * ex + ey * ey);
            if (d > rad) continue;
            // Across the tube: the side the pixel lies on gives the normal.
            double side = len > 0 ? (ex * -dy + ey * dx) / len : 0;
            double a = clamp01(std::fabs(side) / std::max(rad, 1e-6));
            V3 perp = len > 0 ? V3(-dy / len, dx / len, 0) * (side < 0 ? -1.0 : 1.0) : V3(0, 0, 0);
            V3 n = perp * a + V3(0, 0, 1) * std::sqrt(1 - a * a);
            double l = 0.2 + 0.8 * std::max(0.0, dot(n, light)) + bright;
            put(x, y, dither_ramp(r, l, x, y));
        }
}

void Layer::poly_ramp(const Poly& p, const Ramp& r, Pt a, Pt b) {
    double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
    poly(p, [&](int x, int y) {
        double t = l2 > 0 ? ((x + 0.5 - a.first) * dx + (y + 0.5 - a.second) * dy) / l2 : 0;
        return dither_ramp(r, t, x, y);
    });
}

void Layer::composite(Image& img, double dark, const V3* outline) const {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!img.inside(x, y)) continue;
            if (m[size_t(y) * w + x]) {
                img.at(x, y) = c[size_t(y) * w + x];
                continue;
            }
            const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& d : nb) {
                if (!has(x + d[0], y + d[1])) continue;
                img.at(x, y) = outline ? *outline : c[size_t(y + d[1]) * w + x + d[0]] * dark;
                break;
            }
        }
}

}  // namespace picgen
