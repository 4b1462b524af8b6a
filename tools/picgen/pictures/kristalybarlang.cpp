// A crystal cave in a pixel-art manner: faceted rock from Voronoi cells, flat-shaded
// hexagonal crystals in clusters glowing cyan, magenta, green and amber, lighting the rock
// around them, with sparkles on their tips. No dithering: flat facets, clean ramps.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 320, H = 200;
constexpr uint32_t kSeed = 77;

struct Light {
    double x, y, radius;
    V3 colour;
};

struct Crystal {
    double x, y, angle, length, width;
    int hue;
};

// Voronoi on a jittered grid: the nearest cell's id and the gap to the second nearest.
void voronoi(double x, double y, double cell, uint32_t seed, int& id, double& edge, double& cx,
             double& cy) {
    int gx = int(std::floor(x / cell)), gy = int(std::floor(y / cell));
    double d1 = 1e9, d2 = 1e9;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int ax = gx + i, ay = gy + j;
            double px = (ax + 0.15 + 0.7 * hash01(ax, ay, seed)) * cell;
            double py = (ay + 0.15 + 0.7 * hash01(ax, ay, seed + 1)) * cell;
            double d = std::hypot(x - px, (y - py) * 1.2);
            if (d < d1) {
                d2 = d1;
                d1 = d;
                id = ax * 7919 + ay;
                cx = px;
                cy = py;
            } else if (d < d2) {
                d2 = d;
            }
        }
    edge = d2 - d1;
}

const V3 hue_colour[4] = {rgb(60, 230, 255), rgb(255, 80, 230), rgb(110, 255, 120),
                          rgb(255, 190, 60)};

}  // namespace

Picture make_kristalybarlang() {
    Image img(W, H);
    std::vector<Crystal> crystals;
    std::vector<Light> lights;
    Random rng(13);
    // Clusters: position, main direction, spread, size, hue, count.
    struct Cluster {
        double x, y, dir, spread, size;
        int hue, count;
    };
    const Cluster clusters[] = {
        {160, 184, -kPi / 2, 0.85, 92, 0, 13},     {52, 190, -kPi / 2 + 0.45, 0.7, 58, 1, 9},
        {272, 188, -kPi / 2 - 0.4, 0.7, 60, 2, 9}, {112, 6, kPi / 2 + 0.15, 0.6, 44, 3, 8},
        {232, 2, kPi / 2 - 0.2, 0.5, 34, 1, 6},    {6, 96, -0.25, 0.6, 40, 2, 6},
        {316, 80, kPi + 0.25, 0.6, 38, 0, 6},      {206, 104, -kPi / 2 - 0.1, 0.6, 18, 3, 5},
    };
    for (const Cluster& c : clusters) {
        for (int i = 0; i < c.count; ++i) {
            double a = c.dir + (rng.real() - 0.5) * c.spread * 2 * (i ? 1 : 0.2);
            double len = c.size * (i ? 0.35 + 0.5 * rng.real() : 1.0);
            double wid = len * (0.17 + 0.06 * rng.real());
            double ox = (rng.real() - 0.5) * c.size * 0.45, oy = (rng.real() - 0.5) * 8;
            crystals.push_back({c.x + ox, c.y + oy, a, len, wid, c.hue});
        }
        lights.push_back({c.x + std::cos(c.dir) * c.size * 0.45,
                          c.y + std::sin(c.dir) * c.size * 0.45, c.size * 1.5, hue_colour[c.hue]});
    }
    // A scatter of small crystals along the floor.
    for (int i = 0; i < 9; ++i) {
        double x = rng.real() * W, y = 182 + rng.real() * 20;
        int hue = int(rng.next() % 4);
        for (int k = 0; k < 3; ++k) {
            double len = 7 + rng.real() * 11;
            crystals.push_back({x + (rng.real() - 0.5) * 10, y, -kPi / 2 + (rng.real() - 0.5) * 1.3,
                                len, len * 0.32, hue});
        }
    }
    // Draw the longest crystals first so the small ones stand in front of them.
    std::sort(crystals.begin(), crystals.end(),
              [](const Crystal& a, const Crystal& b) { return a.length > b.length; });

    // Each rock facet is flat with its own tilt, lit by every cluster: a faceted, chiselled
    // look rather than smooth shading.
    auto facet_light = [&](double x, double y, int id, double bx, double by) {
        double a = hash01(id, 1, 31) * 2 * kPi, tilt = 0.1 + 0.28 * hash01(id, 2, 31);
        double fx = bx + std::cos(a) * tilt, fy = by + std::sin(a) * tilt, fz = 1;
        double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
        V3 sum = rgb(8, 6, 18);
        for (const Light& l : lights) {
            double lx = l.x - x, ly = l.y - y, lz = 30;
            double d = std::sqrt(lx * lx + ly * ly + lz * lz);
            double lambert = std::max(0.0, (fx * lx + fy * ly + fz * lz) / (fl * d));
            double fall = 1 / (1 + std::pow(d / l.radius, 2) * 6);
            sum += l.colour * (lambert * fall * 1.8);
        }
        return sum;
    };
    // The chamber: rock frames an open hollow, with a floor across the bottom.
    auto rock_depth = [&](double x, double y) {
        double ex = (x - 160) / 168, ey = (y - 96) / 100;
        double f = ex * ex + ey * ey - 1 + 0.35 * fbm2(x * 0.012, y * 0.015, 4, kSeed);
        double fl = (y - 166 - 8 * fbm2(x * 0.02, 3.3, 3, kSeed)) / 20;
        return std::max(f * 2.5, fl);  // > 0: near rock
    };

    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double depth = rock_depth(px, py);
            bool near_rock = depth > 0;
            double cell = near_rock ? 13 : 18;
            int id = 0;
            double edge = 0, cx = 0, cy = 0;
            voronoi(px, py, cell, near_rock ? 5u : 9u, id, edge, cx, cy);
            // The rock faces turn toward the hollow; the far wall faces us.
            double bx = 0, by = 0;
            if (near_rock) {
                bx = -(rock_depth(cx + 3, cy) - rock_depth(cx - 3, cy)) * 6;
                by = -(rock_depth(cx, cy + 3) - rock_depth(cx, cy - 3)) * 6;
                double bl = std::hypot(bx, by);
                if (bl > 1.2) {
                    bx *= 1.2 / bl;
                    by *= 1.2 / bl;
                }
            }
            V3 base = near_rock ? rgb(125, 112, 150) : rgb(56, 48, 86);
            V3 c = base * facet_light(cx, cy, id, bx, by);
            // The far wall sinks into darkness toward the middle of the hollow.
            if (!near_rock)
                c = c * (0.35 + 0.65 * clamp01(-depth < 0.6 ? 1 - (-depth) / 0.6 * 0.7 : 0.3));
            if (edge < 0.8) c = c * 0.8;
            img.at(x, y) = c;
        }
    // Air glow around each cluster.
    for (const Light& l : lights) glow(img, l.x, l.y, l.radius * 1.35, l.colour * 0.24, 1, 3);

    // The crystals go on their own layer, with a coverage mask, so they can be outlined and
    // made to bloom. A hexagonal prism seen side on is three long facets and a pointed tip.
    Image layer(W, H), mask(W, H);
    for (const Crystal& c : crystals) {
        double dx = std::cos(c.angle), dy = std::sin(c.angle), nx = -dy, ny = dx;
        double tip = c.width * 1.1;
        double body = c.length - tip;
        V3 col = hue_colour[c.hue];
        auto P = [&](double along, double across) {
            return Pt{c.x + dx * along + nx * across, c.y + dy * along + ny * across};
        };
        double hw = c.width / 2, mid = hw * 0.35;
        // Facets: left shadowed, middle, right lit (light from the right).
        const double shade[3] = {0.35, 0.7, 1.05};
        const double across[4] = {-hw, -mid, mid, hw};
        for (int f = 0; f < 3; ++f) {
            V3 fc = mix(col * shade[f], rgb(255, 255, 255), f == 2 ? 0.25 : 0.0);
            Poly side = {P(-2, across[f]), P(body, across[f]), P(body, across[f + 1]),
                         P(-2, across[f + 1])};
            Poly cap = {P(body, across[f]), P(c.length, 0), P(body, across[f + 1])};
            fill_polygon(layer, side, fc);
            fill_polygon(mask, side, rgb(255, 255, 255));
            V3 tc = mix(col * (shade[f] + 0.2), rgb(255, 255, 255), f == 2 ? 0.45 : 0.1);
            fill_polygon(layer, cap, tc);
            fill_polygon(mask, cap, rgb(255, 255, 255));
        }
        // A bright edge down the lit side.
        Pt a = P(0, mid), b = P(body, mid), t = P(c.length, 0);
        draw_line(layer, a.first, a.second, b.first, b.second, 1.0, rgb(255, 255, 255), 0.55);
        draw_line(layer, b.first, b.second, t.first, t.second, 1.0, rgb(255, 255, 255), 0.7);
    }
    // Bloom from the crystals, a dark pixel-art outline around them, then the crystals.
    Image bloom = layer;
    blur(bloom, 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double m = mask.at(x, y).x;
            double around = 0;
            for (int k = 0; k < 4; ++k) {
                int xx = std::clamp(x + (k == 0) - (k == 1), 0, W - 1),
                    yy = std::clamp(y + (k == 2) - (k == 3), 0, H - 1);
                around = std::max(around, mask.at(xx, yy).x);
            }
            V3 c = img.at(x, y) + bloom.at(x, y) * 0.5;
            if (m < 0.5 && around > 0.5) c = c * 0.3;
            img.at(x, y) = mix(c, layer.at(x, y) / std::max(0.01, m), m);
        }
    // Sparkles on a few tips.
    for (size_t i = 0; i < crystals.size(); i += 5) {
        const Crystal& c = crystals[i];
        double x = c.x + std::cos(c.angle) * c.length, y = c.y + std::sin(c.angle) * c.length;
        double s = 1.5 + c.length * 0.05;
        add_line(img, x - s, y, x + s, y, 1.0, rgb(255, 255, 255) * 0.8);
        add_line(img, x, y - s, x, y + s, 1.0, rgb(255, 255, 255) * 0.8);
        glow(img, x, y, 4.5, rgb(255, 255, 255) * 0.66, 1, 3);
    }
    // Motes of dust drifting in the light.
    for (int i = 0; i < 40; ++i) {
        double x = rng.real() * W, y = rng.real() * H;
        glow(img, x, y, 1.8, rgb(200, 230, 255) * (0.22 + 0.44 * rng.real()), 1, 3);
    }
    Quant q;
    q.dither = Dither::None;
    q.detail = 0.45;
    return quantize(img, q);
}

}  // namespace picgen
