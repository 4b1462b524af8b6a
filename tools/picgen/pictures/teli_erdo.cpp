// A winter forest by moonlight: fir trees drawn tier by tier with snow on their branches,
// long blue shadows across the snow, a cabin with lit windows, stars and falling snow.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 400;
constexpr uint32_t kSeed = 1224;
constexpr double moon_x = 508, moon_y = 74, moon_r = 24;

struct Tree {
    double cx, base, height, width;
    uint32_t seed;
    int tiers;
    double haze;  // 0 near .. 1 far
};

// 0 outside, 1 foliage, 2 trunk.
int tree_at(const Tree& t, double x, double y) {
    double u = (t.base - y) / t.height;
    double dx = x - t.cx;
    if (u < -0.02 || u > 1) return 0;
    if (u < 0.1 && std::fabs(dx) < t.width * 0.045 + 0.6) return 2;
    double f = (u - 0.05) / 0.95;
    if (f < 0) return 0;
    double tf = f * t.tiers;
    int k = int(tf);
    double s = tf - k;
    int side = dx < 0 ? 0 : 1;
    double jit = 0.82 + 0.3 * hash01(k, side, t.seed);
    double env = t.width * std::pow(1 - f, 1.05);
    double hw = env * jit * (0.5 + 0.5 * std::pow(1 - s, 1.4)) + 0.7;
    hw *= 1 + 0.07 * std::sin(y * 1.9 / std::max(1.0, t.height / 120) + t.seed);
    return std::fabs(dx) < hw ? 1 : 0;
}

double hills(double x) {
    return 236 - 26 * fbm2(x * 0.004 + 3, 0.5, 4, kSeed) - 10 * std::sin(x * 0.006);
}
double ground(double x) {
    return 262 + 10 * fbm2(x * 0.006, 7.5, 3, kSeed);
}

}  // namespace

Picture make_teli_erdo() {
    Image img(W, H);
    // Night sky, stars, the moon and its halo.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double t = double(y) / 260;
            V3 c = ramp({{0, rgb(6, 9, 28)}, {0.6, rgb(18, 28, 64)}, {1, rgb(44, 60, 104)}}, t);
            double d = std::hypot(x - moon_x, y - moon_y);
            c += rgb(120, 150, 210) * (0.45 * std::exp(-d / 90) + 0.25 * std::exp(-d / 35));
            img.at(x, y) = c;
        }
    Random rng(24);
    for (int i = 0; i < 260; ++i) {
        double x = rng.real() * W, y = rng.real() * 230;
        double b = std::pow(rng.real(), 3) * 0.9 + 0.1;
        if (std::hypot(x - moon_x, y - moon_y) < 70) continue;
        fill_circle(img, x, y, 0.4 + b * 0.6, rgb(220, 230, 255), b);
    }
    // The moon: a pale disc with soft maria.
    for (int y = int(moon_y - moon_r - 2); y <= int(moon_y + moon_r + 2); ++y)
        for (int x = int(moon_x - moon_r - 2); x <= int(moon_x + moon_r + 2); ++x) {
            double d = std::hypot(x + 0.5 - moon_x, y + 0.5 - moon_y);
            double cov = clamp01(moon_r + 0.5 - d);
            if (cov <= 0) continue;
            double m = fbm2(x * 0.08, y * 0.08, 4, kSeed);
            V3 c = mix(rgb(250, 250, 236), rgb(190, 196, 200), smoothstep(0.0, 0.5, m));
            img.blend(x, y, c, cov);
        }

    // Far hills under snow, with a fringe of distant forest.
    for (int x = 0; x < W; ++x) {
        double top = hills(x + 0.5);
        for (int y = int(top); y < H; ++y) {
            double cov = clamp01(y + 1 - top);
            V3 c = mix(rgb(96, 112, 160), rgb(70, 86, 134), clamp01((y - top) / 40));
            img.blend(x, y, c, cov);
        }
    }
    for (int i = 0; i < 260; ++i) {
        double x = rng.real() * W;
        double base = hills(x) + 4 + rng.real() * 6;
        double th = 6 + rng.real() * 10;
        fill_polygon(img, {{x, base - th}, {x + th * 0.28, base}, {x - th * 0.28, base}},
                     rgb(40, 52, 92));
    }

    // The snowfield: drifts lit from the moon's side, blue in the hollows, glints.
    for (int x = 0; x < W; ++x) {
        double top = ground(x + 0.5);
        for (int y = int(top); y < H; ++y) {
            double cov = clamp01(y + 1 - top);
            double depth = clamp01((y - top) / (H - top));
            double drift = fbm2(x * 0.01 / (0.3 + depth), y * 0.045 / (0.3 + depth), 4, kSeed);
            double lit = 0.65 + 0.35 * clamp01(0.5 + drift);
            V3 c = mix(rgb(120, 140, 196), rgb(200, 214, 240), lit);
            c = mix(c, rgb(100, 116, 170), (1 - depth) * 0.35);
            img.blend(x, y, c, cov);
        }
    }

    // The forest: trees placed in depth rows, shadows first, then trees from back to front.
    std::vector<Tree> trees;
    for (int i = 0; i < 46; ++i) {
        double depth = std::pow(rng.real(), 1.3);  // 0 far .. 1 near
        double cx = rng.real() * (W + 80) - 40;
        // Keep a clearing for the cabin and the view to the moon.
        if (cx > 300 && cx < 420 && depth < 0.55) continue;
        double base = ground(cx) + 4 + depth * 120;
        double hgt = 50 + depth * depth * 300 + rng.real() * 30;
        trees.push_back({cx, base, hgt, hgt * (0.22 + rng.real() * 0.06), rng.next(),
                         7 + int(hgt / 45), 1 - depth});
    }
    std::sort(trees.begin(), trees.end(),
              [](const Tree& a, const Tree& b) { return a.base < b.base; });
    // Shadows: each tree's silhouette laid on the snow toward the viewer and left, away
    // from the moon (each unit of height moves 0.6 left and 0.22 down on the ground).
    const double sdx = -0.6, sdy = 0.22;
    for (const Tree& t : trees) {
        int xa = std::max(0, int(t.cx + sdx * t.height - t.width - 2)),
            xb = std::min(W - 1, int(t.cx + t.width + 2));
        int ya = std::max(0, int(t.base - 2)),
            yb = std::min(H - 1, int(t.base + sdy * t.height + 2));
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                int hits = 0;
                for (int k = 0; k < 4; ++k) {
                    double gx = x + 0.25 + 0.5 * (k & 1), gy = y + 0.25 + 0.5 * (k >> 1);
                    double hgt = (gy - t.base) / sdy;
                    if (hgt < 0) continue;
                    hits += tree_at(t, gx - sdx * hgt, t.base - hgt) != 0;
                }
                if (hits) img.blend(x, y, rgb(62, 74, 134), 0.5 * hits / 4.0);
            }
    }
    // The cabin in the clearing.
    {
        const double cx = 362, base = ground(362) + 14, bw = 34, bh = 22;
        const V3 wall = rgb(40, 28, 30), roof = rgb(210, 222, 246), roof_dark = rgb(120, 134, 186);
        fill_polygon(img,
                     {{cx - bw, base}, {cx + bw, base}, {cx + bw, base - bh}, {cx - bw, base - bh}},
                     wall);
        fill_polygon(
            img, {{cx - bw - 6, base - bh + 1}, {cx, base - bh - 24}, {cx + bw + 6, base - bh + 1}},
            roof_dark);
        fill_polygon(img,
                     {{cx, base - bh - 24}, {cx + bw + 6, base - bh + 1}, {cx + 4, base - bh + 1}},
                     roof);
        fill_polygon(img,
                     {{cx + 14, base - bh - 12},
                      {cx + 21, base - bh - 12},
                      {cx + 21, base - bh - 30},
                      {cx + 14, base - bh - 30}},
                     wall);
        fill_polygon(img,
                     {{cx + 13, base - bh - 30},
                      {cx + 22, base - bh - 30},
                      {cx + 22, base - bh - 33},
                      {cx + 13, base - bh - 33}},
                     roof);
        for (double wx : {cx - 20.0, cx + 8.0}) {
            glow(img, wx + 6, base - 10, 42, rgb(132, 77, 11), 1, 3);
            fill_polygon(
                img, {{wx, base - 4}, {wx + 12, base - 4}, {wx + 12, base - 16}, {wx, base - 16}},
                rgb(255, 200, 90));
            draw_line(img, wx + 6, base - 16, wx + 6, base - 4, 1.2, wall);
            draw_line(img, wx, base - 10, wx + 12, base - 10, 1.2, wall);
        }
        // Warm light spilling on the snow, and smoke curling up.
        glow(img, cx - 6, base + 6, 48, rgb(77, 50, 11), 1, 3);
        for (int i = 0; i < 30; ++i) {
            double t = i / 30.0;
            double sx = cx + 17.5 + std::sin(t * 5) * 8 * t + t * 30, sy = base - bh - 36 - t * 90;
            fill_circle(img, sx, sy, 3 + t * 9, rgb(110, 120, 160), 0.1 * (1 - t));
        }
    }
    for (const Tree& t : trees) {
        const int ss = 3;
        int xa = std::max(0, int(t.cx - t.width - 4)),
            xb = std::min(W - 1, int(t.cx + t.width + 4));
        int ya = std::max(0, int(t.base - t.height - 2)), yb = std::min(H - 1, int(t.base + 2));
        const double lift = std::max(1.5, t.height / 70);  // snow depth on the branches
        V3 needle = mix(rgb(10, 24, 30), rgb(44, 58, 96), t.haze * 0.9);
        V3 needle_lit = mix(rgb(24, 44, 56), rgb(56, 70, 110), t.haze * 0.9);
        V3 snow = mix(rgb(214, 226, 250), rgb(130, 146, 196), t.haze * 0.7);
        V3 snow_shade = mix(rgb(110, 128, 186), rgb(90, 104, 160), t.haze * 0.7);
        V3 trunk = mix(rgb(30, 20, 22), rgb(50, 56, 90), t.haze);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                V3 sum;
                int hits = 0;
                for (int sy = 0; sy < ss; ++sy)
                    for (int sx = 0; sx < ss; ++sx) {
                        double px = x + (sx + 0.5) / ss, py = y + (sy + 0.5) / ss;
                        int k = tree_at(t, px, py);
                        if (!k) continue;
                        ++hits;
                        if (k == 2) {
                            sum += trunk;
                            continue;
                        }
                        bool right = px > t.cx;
                        // Snow lies where the branch above leaves open sky.
                        if (!tree_at(t, px, py - lift)) {
                            double v = hash01(int(px * 0.7), int(py * 0.7), t.seed);
                            sum += (right || v < 0.3) ? snow : snow_shade;
                        } else {
                            double edge = tree_at(t, px + lift * 1.5, py) ? 0.0 : 1.0;
                            sum += mix(needle, needle_lit, edge * (right ? 1.0 : 0.3));
                        }
                    }
                if (hits) img.blend(x, y, sum / double(hits), hits / double(ss * ss));
            }
    }
    // Falling snow, bigger and softer near us.
    for (int i = 0; i < 180; ++i) {
        double x = rng.real() * W, y = rng.real() * H, s = rng.real();
        fill_circle(img, x, y, 0.5 + s * s * 1.8, rgb(230, 236, 255), 0.35 + 0.5 * s);
    }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
