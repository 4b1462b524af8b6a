// Sunset over Lake Balaton, seen from the south shore: the sun going down between the
// volcanic hills of the north shore (the table of Badacsony, the cone of Gulács, Szent
// György-hegy), lit cloud streaks, the glitter path on the water, a sailboat and reeds.
#include <algorithm>
#include <cmath>

#include "procedural/common.h"
#include "procedural/pictures.h"

namespace proc {
namespace {

constexpr int W = 640, H = 480;
constexpr double horizon = 262;
constexpr double sun_x = 402, sun_y = 246, sun_r = 19;

// A hill with a flat top and steep flanks: 1 on the plateau, falling to 0 over `flank`.
double mesa(double x, double left, double right, double flank) {
    return smoothstep(left - flank, left, x) * (1 - smoothstep(right, right + flank, x));
}

// Height of the north shore's hills above the horizon line.
double far_hills(double x, const Noise& n) {
    double hgt = 6 + 4 * n.fbm(x * 0.01, 3.3, 4);
    // Badacsony: a basalt table with steep cliffs above long, gentle vineyard slopes.
    hgt = std::max(hgt, 38 * mesa(x, 158, 232, 20) + 12 * mesa(x, 115, 275, 55) + 2 * n(x * 0.08, 1.0));
    // The cones: rounded tops, flaring feet.
    hgt = std::max(hgt, 38 * std::exp(-std::pow(std::fabs(x - 318) / 21, 1.5)));  // Gulács
    hgt = std::max(hgt, 23 * std::exp(-std::pow(std::fabs(x - 280) / 22, 1.6)));  // Tóti-hegy
    hgt = std::max(hgt, 33 * mesa(x, 505, 552, 34) + 2 * n(x * 0.08, 2.0));     // Szent György-hegy
    hgt = std::max(hgt, 22 * std::exp(-std::pow(std::fabs(x - 612) / 30, 1.8)));  // Csobánc
    hgt = std::max(hgt, 16 * mesa(x, 0, 60, 60));
    return hgt;
}

Col sky_colour(double x, double y, const Noise& n) {
    double v = clamp01((horizon - y) / horizon);
    Col c = ramp_at({{0.00, rgb8(255, 196, 120)},
                     {0.06, rgb8(252, 160, 84)},
                     {0.18, rgb8(226, 106, 88)},
                     {0.36, rgb8(150, 72, 118)},
                     {0.60, rgb8(66, 46, 110)},
                     {1.00, rgb8(18, 20, 58)}},
                    v);
    double d = std::hypot(x - sun_x, (y - sun_y) * 1.6);
    c += rgb8(255, 150, 60) * float(0.55 * std::exp(-d / 140));
    c += rgb8(255, 225, 170) * float(0.7 * std::exp(-d / 32));
    // Long streaks of stratus, thicker and darker higher up, lit gold from below near the sun.
    if (y < horizon - 4) {
        auto density = [&](double px, double py) {
            double s = n.fbm(px * 0.0032 + 7, py * 0.026, 5) + 0.35 * n(px * 0.02, py * 0.09);
            double band = smoothstep(40, 95, py) * (1 - smoothstep(195, 240, py));
            return smoothstep(-0.08, 0.5, s) * band;
        };
        double dens = density(x, y);
        if (dens > 0.001) {
            double tx = sun_x - x, ty = sun_y - y, tl = std::hypot(tx, ty);
            double lit = clamp01(0.45 + (dens - density(x + tx / tl * 5, y + ty / tl * 5)) * 2.2 + (y - 120) / 220);
            double near_sun = std::exp(-std::fabs(x - sun_x) / 220);
            Col dark = mix(rgb8(70, 36, 80), rgb8(110, 50, 80), 1 - v);
            Col bright = mix(rgb8(240, 120, 130), rgb8(255, 214, 130), near_sun);
            Col cloud = mix(dark, bright, lit);
            c = mix(c, cloud, dens * 0.9);
        }
    }
    return c;
}

}  // namespace

Picture make_sunset() {
    Noise n(1994);
    Image img(W, H);
    // Sky and sun.
    for (int y = 0; y < int(horizon) + 2; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = sky_colour(x + 0.5, y + 0.5, n);
    blend_disc(img, sun_x, sun_y, sun_r, rgb8(255, 244, 200));
    blend_disc(img, sun_x, sun_y, sun_r - 5, rgb8(255, 252, 236));

    // The hills: a hazy far layer and a darker, nearer shore with trees; coverage per column
    // gives clean edges.
    std::vector<double> far(W), shore(W);
    for (int x = 0; x < W; ++x) {
        far[size_t(x)] = far_hills(x + 0.5, n);
        shore[size_t(x)] = 3 + 2.5 * std::max(0.0, n.fbm(x * 0.05, 8.8, 3)) + 4 * mesa(x, 60, 120, 30) +
                           2 * std::max(0.0, n(x * 0.3, 4.4));
    }
    for (int x = 0; x < W; ++x)
        for (int y = int(horizon) - 60; y < int(horizon) + 1; ++y) {
            double top = horizon - far[size_t(x)];
            double cov = clamp01(y + 1 - top);
            // Mist lies on the water: the hills fade toward their feet.
            double haze = clamp01(1 - (horizon - y) / 34);
            Col hill = mix(rgb8(70, 42, 86), rgb8(150, 84, 104), haze * haze * 0.75);
            img.blend(x, y, hill, cov);
            double stop = horizon - shore[size_t(x)];
            img.blend(x, y, rgb8(44, 26, 52), clamp01(y + 1 - stop));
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
            double wave = n.fbm(u * 1.0, v * 4.0, 4);
            double ripple = n(X * 3, Z * 6) * (0.3 + 0.7 * fine);
            double my = horizon - dy * (1.0 + 0.12 * wave) - 2 + ripple * 4;
            Col c = sky_colour(x + 0.5 + ripple * 6, std::max(0.0, my), n);
            c = c * Col{0.78f, 0.74f, 0.86f};
            // Mirrored hills, broken up by the ripples.
            double ry = horizon + 1 + far[size_t(x)] * 0.9;
            double shade = smoothstep(ry + 3, ry - 3, y + ripple * 3);
            c = mix(c, rgb8(52, 30, 62), shade * 0.75);
            c = mix(c, rgb8(34, 20, 44), smoothstep(horizon + 1 + shore[size_t(x)] + 2, horizon + shore[size_t(x)], y + ripple * 2));
            // Glitter: bright dashes below the sun, the path widening with nearness.
            double half = 10 + dy * 0.55;
            double path = std::exp(-std::pow((x + 0.5 - sun_x) / half, 2));
            double dash = n(X * 10, Z * 20) * fine + 0.5 * n(X * 4, Z * 8);
            double spark = smoothstep(0.25 - 0.3 * path, 0.55, dash) * path;
            c = mix(c, rgb8(255, 222, 150), clamp01(spark * 1.3 + path * 0.5 * (1 - fine)));
            c += rgb8(120, 60, 20) * float(path * 0.25 * std::exp(-dy / 120));
            // The near water darkens.
            c = c * float(1.0 - 0.35 * smoothstep(0, 220, dy));
            img.at(x, y) = c;
        }
    }

    // A sailboat heeling in the breeze, and its reflection.
    const Col sil = rgb8(30, 16, 34);
    const double bx = 250, by = 318;
    std::vector<Pt> hull = {{bx - 26, by - 5}, {bx + 30, by - 5}, {bx + 21, by + 2}, {bx - 20, by + 2}};
    std::vector<Pt> main_sail = {{bx + 2, by - 8}, {bx + 6, by - 86}, {bx + 30, by - 9}};
    std::vector<Pt> jib = {{bx - 1, by - 9}, {bx + 1, by - 72}, {bx - 24, by - 8}};
    for (auto* poly : {&hull, &main_sail, &jib}) {
        std::vector<Pt> mirror;
        for (const Pt& p : *poly) mirror.push_back({p.x, 2 * (by + 2) - p.y});
        blend_polygon(img, mirror, rgb8(40, 22, 46), 0.45);
    }
    blend_polygon(img, main_sail, rgb8(58, 34, 60));
    blend_polygon(img, jib, rgb8(50, 28, 54));
    // A thin rim of sunlight along the sails' edges that face the sun.
    blend_line(img, bx + 6, by - 86, bx + 30, by - 9, 1.0, rgb8(255, 170, 110), 0.6);
    blend_polygon(img, hull, sil);
    blend_line(img, bx + 3, by - 88, bx + 3, by - 4, 1.4, sil);
    // A far sail on the horizon.
    blend_polygon(img, {{470, horizon + 8}, {472, horizon - 10}, {478, horizon + 8}}, rgb8(70, 40, 70));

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
            blend_line(img, px, py, x1, y1, 2.2 - 1.6 * t0, rgb8(22, 12, 22));
            px = x1;
            py = y1;
        }
        if (rng.real() < 0.45) {
            // A seed head.
            double ang = std::atan2(-(len), lean * len * 2);
            double hx = std::cos(ang), hy = std::sin(ang);
            blend_line(img, px, py, px + hx * 14, py + hy * 14, 4.0, rgb8(30, 16, 26));
        }
    }
    return quantise(img, Dither::floyd, 0.3);
}

}  // namespace proc
