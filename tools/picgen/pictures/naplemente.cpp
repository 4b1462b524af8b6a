// Sunset over Lake Balaton, seen from the south shore: the sun going down between the
// volcanic hills of the north shore (the table of Badacsony, the cone of Gulács, Szent
// György-hegy), lit cloud streaks, the glitter path on the water, a sailboat and reeds.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480;
constexpr uint32_t kSeed = 1994;
constexpr double horizon = 262;
constexpr double sun_x = 402, sun_y = 246, sun_r = 19;

// A hill with a flat top and steep flanks: 1 on the plateau, falling to 0 over `flank`.
double mesa(double x, double left, double right, double flank) {
    return smoothstep(left - flank, left, x) * (1 - smoothstep(right, right + flank, x));
}

// Height of the north shore's hills above the horizon line.
double far_hills(double x) {
    double hgt = 6 + 4 * fbm2(x * 0.01, 3.3, 4, kSeed);
    // Badacsony: a basalt table with steep cliffs above long, gentle vineyard slopes.
    hgt = std::max(hgt, 38 * mesa(x, 158, 232, 20) + 12 * mesa(x, 115, 275, 55) +
                            1.2 * noise2(x * 0.08, 1.0, kSeed));
    // The cones: rounded tops, flaring feet.
    hgt = std::max(hgt, 38 * std::exp(-std::pow(std::fabs(x - 318) / 21, 1.5)));  // Gulács
    hgt = std::max(hgt, 23 * std::exp(-std::pow(std::fabs(x - 280) / 22, 1.6)));  // Tóti-hegy
    hgt = std::max(
        hgt, 33 * mesa(x, 505, 552, 34) + 1.2 * noise2(x * 0.08, 2.0, kSeed));  // Szent György-hegy
    hgt = std::max(hgt, 22 * std::exp(-std::pow(std::fabs(x - 612) / 30, 1.8)));  // Csobánc
    hgt = std::max(hgt, 16 * mesa(x, 0, 60, 60));
    return hgt;
}

V3 sky_colour(double x, double y) {
    double v = clamp01((horizon - y) / horizon);
    V3 c = ramp({{0.00, rgb(255, 196, 120)},
                 {0.06, rgb(252, 160, 84)},
                 {0.18, rgb(226, 106, 88)},
                 {0.36, rgb(150, 72, 118)},
                 {0.60, rgb(66, 46, 110)},
                 {1.00, rgb(18, 20, 58)}},
                v);
    double d = std::hypot(x - sun_x, (y - sun_y) * 1.6);
    c += rgb(255, 150, 60) * (0.55 * std::exp(-d / 140));
    c += rgb(255, 225, 170) * (0.7 * std::exp(-d / 32));
    // Long streaks of stratus, thicker and darker higher up, lit gold from below near the sun.
    if (y < horizon - 4) {
        auto density = [&](double px, double py) {
            double s = fbm2(px * 0.0032 + 7, py * 0.026, 5, kSeed) +
                       0.21 * noise2(px * 0.02, py * 0.09, kSeed);
            double band = smoothstep(40, 95, py) * (1 - smoothstep(195, 240, py));
            return smoothstep(-0.08, 0.5, s) * band;
        };
        double dens = density(x, y);
        if (dens > 0.001) {
            double tx = sun_x - x, ty = sun_y - y, tl = std::hypot(tx, ty);
            double lit = clamp01(0.45 + (dens - density(x + tx / tl * 5, y + ty / tl * 5)) * 2.2 +
                                 (y - 120) / 220);
            double near_sun = std::exp(-std::fabs(x - sun_x) / 220);
            V3 dark = mix(rgb(70, 36, 80), rgb(110, 50, 80), 1 - v);
            V3 bright = mix(rgb(240, 120, 130), rgb(255, 214, 130), near_sun);
            V3 cloud = mix(dark, bright, lit);
            c = mix(c, cloud, dens * 0.9);
        }
    }
    return c;
}

}  // namespace

Picture make_naplemente() {
    Image img(W, H);
    // Sky and sun.
    for (int y = 0; y < int(horizon) + 2; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = sky_colour(x + 0.5, y + 0.5);
    fill_circle(img, sun_x, sun_y, sun_r, rgb(255, 244, 200));
    fill_circle(img, sun_x, sun_y, sun_r - 5, rgb(255, 252, 236));

    // The hills: a hazy far layer and a darker, nearer shore with trees; coverage per column
    // gives clean edges.
    std::vector<double> far(W), shore(W);
    for (int x = 0; x < W; ++x) {
        far[size_t(x)] = far_hills(x + 0.5);
        shore[size_t(x)] = 3 + 2.5 * std::max(0.0, fbm2(x * 0.05, 8.8, 3, kSeed)) +
                           4 * mesa(x, 60, 120, 30) +
                           1.2 * std::max(0.0, noise2(x * 0.3, 4.4, kSeed));
    }
    for (int x = 0; x < W; ++x)
        for (int y = int(horizon) - 60; y < int(horizon) + 1; ++y) {
            double top = horizon - far[size_t(x)];
            double cov = clamp01(y + 1 - top);
            // Mist lies on the water: the hills fade toward their feet.
            double haze = clamp01(1 - (horizon - y) / 34);
            V3 hill = mix(rgb(70, 42, 86), rgb(150, 84, 104), haze * haze * 0.75);
            img.blend(x, y, hill, cov);
            double stop = horizon - shore[size_t(x)];
            img.blend(x, y, rgb(44, 26, 52), clamp01(y + 1 - stop));
        }

    // The water: the sky mirrored through moving ripples, the hills' dark reflection under the
    // shore, and the sun's glitter path widening toward us.
    for (int y = int(horizon) + 1; y < H; ++y) {
        double dy = y + 0.5 - horizon;
        double z = 60.0 / dy;  // distance across the water
        for (int x = 0; x < W; ++x) {
            double u = (x - W / 2.0) * z * 0.02, v = z;
            // World coordinates on the lake; fine detail fades out where it would alias.
            double Z = 1000 / dy, X = (x + 0.5 - W / 2.0) * Z / 500;
            double fine = clamp01(1.6 - (20 * 1000 / (dy * dy)) * 1.4);
            double wave = fbm2(u * 1.0, v * 4.0, 4, kSeed);
            double ripple = 0.6 * noise2(X * 3, Z * 6, kSeed) * (0.3 + 0.7 * fine);
            double my = horizon - dy * (1.0 + 0.12 * wave) - 2 + ripple * 4;
            V3 c = sky_colour(x + 0.5 + ripple * 6, std::max(0.0, my));
            c = c * V3{0.78, 0.74, 0.86};
            // Mirrored hills, broken up by the ripples.
            double ry = horizon + 1 + far[size_t(x)] * 0.9;
            double shade = smoothstep(ry + 3, ry - 3, y + ripple * 3);
            c = mix(c, rgb(52, 30, 62), shade * 0.75);
            c = mix(c, rgb(34, 20, 44),
                    smoothstep(horizon + 1 + shore[size_t(x)] + 2, horizon + shore[size_t(x)],
                               y + ripple * 2));
            // Glitter: bright dashes below the sun, the path widening with nearness.
            double half = 10 + dy * 0.55;
            double path = std::exp(-std::pow((x + 0.5 - sun_x) / half, 2));
            double dash =
                0.6 * noise2(X * 10, Z * 20, kSeed) * fine + 0.3 * noise2(X * 4, Z * 8, kSeed);
            double spark = smoothstep(0.25 - 0.3 * path, 0.55, dash) * path;
            c = mix(c, rgb(255, 222, 150), clamp01(spark * 1.3 + path * 0.5 * (1 - fine)));
            c += rgb(120, 60, 20) * (path * 0.25 * std::exp(-dy / 120));
            // The near water darkens.
            c = c * (1.0 - 0.35 * smoothstep(0, 220, dy));
            img.at(x, y) = c;
        }
    }

    // A sailboat heeling in the breeze, and its reflection.
    const V3 sil = rgb(30, 16, 34);
    const double bx = 250, by = 318;
    Poly hull = {{bx - 26, by - 5}, {bx + 30, by - 5}, {bx + 21, by + 2}, {bx - 20, by + 2}};
    Poly main_sail = {{bx + 2, by - 8}, {bx + 6, by - 86}, {bx + 30, by - 9}};
    Poly jib = {{bx - 1, by - 9}, {bx + 1, by - 72}, {bx - 24, by - 8}};
    for (auto* poly : {&hull, &main_sail, &jib}) {
        Poly mirror;
        for (const Pt& p : *poly) mirror.push_back({p.first, 2 * (by + 2) - p.second});
        fill_polygon(img, mirror, rgb(40, 22, 46), 0.45);
    }
    fill_polygon(img, main_sail, rgb(58, 34, 60));
    fill_polygon(img, jib, rgb(50, 28, 54));
    // A thin rim of sunlight along the sails' edges that face the sun.
    draw_line(img, bx + 6, by - 86, bx + 30, by - 9, 1.0, rgb(255, 170, 110), 0.6);
    fill_polygon(img, hull, sil);
    draw_line(img, bx + 3, by - 88, bx + 3, by - 4, 1.4, sil);
    // A far sail on the horizon.
    fill_polygon(img, {{470, horizon + 8}, {472, horizon - 10}, {478, horizon + 8}},
                 rgb(70, 40, 70));

    // Reeds in the near left corner, bending in the wind.
    Random rng(7);
    for (int i = 0; i < 70; ++i) {
        double x0 = -10 + std::pow(rng.real(), 1.4) * 190, len = 90 + rng.real() * 150;
        double lean = 0.15 + rng.real() * 0.35;
        double px = x0, py = H + 2;
        int steps = 12;
        for (int s = 0; s < steps; ++s) {
            double t0 = double(s) / steps, t1 = double(s + 1) / steps;
            double x1 = x0 + lean * len * t1 * t1, y1 = H + 2 - len * t1;
            draw_line(img, px, py, x1, y1, 2.2 - 1.6 * t0, rgb(22, 12, 22));
            px = x1;
            py = y1;
        }
        if (rng.real() < 0.45) {
            // A seed head.
            double ang = std::atan2(-(len), lean * len * 2);
            double hx = std::cos(ang), hy = std::sin(ang);
            draw_line(img, px, py, px + hx * 14, py + hy * 14, 4.0, rgb(30, 16, 26));
        }
    }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
