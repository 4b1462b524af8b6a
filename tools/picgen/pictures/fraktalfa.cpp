// A fractal tree in blossom on a hilltop against the evening sky: recursive branching with
// random angles and lengths, limbs tapering and bending, pink blossom clusters at the twigs,
// petals on the wind, the first stars and a young moon.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 400;
constexpr uint32_t kSeed = 5;

struct Blossom {
    double x, y, r;
    V3 c;
};

struct Grower {
    Image& img;
    Random rng;
    std::vector<Blossom> blossoms;
    V3 bark = rgb(26, 16, 28);

    void branch(double x, double y, double ang, double len, double width, int depth) {
        // Three bent pieces make a limb look grown, not ruled; round joints hide the bends.
        double px = x, py = y, a = ang;
        for (int k = 0; k < 3; ++k) {
            a += (rng.real() - 0.5) * 0.22;
            double nx = px + std::cos(a) * len / 3, ny = py + std::sin(a) * len / 3;
            double w0 = width * (1 - 0.12 * k), w1 = width * (1 - 0.12 * (k + 1));
            draw_line(img, px, py, nx, ny, (w0 + w1) / 2, bark);
            fill_circle(img, nx, ny, (w0 + w1) / 4, bark);
            px = nx;
            py = ny;
        }
        if (depth == 0 || len < 5) {
            // A cluster of blossoms, paler on top where the sky lights them.
            int count = 5 + rng.between(0, 5);
            for (int i = 0; i < count; ++i) {
                double r = 1.3 + rng.real() * 1.7;
                double bx = px + (rng.real() - 0.5) * 13, by = py + (rng.real() - 0.5) * 10;
                double tone = rng.real();
                V3 c = tone < 0.5    ? rgb(236, 140, 176)
                       : tone < 0.85 ? rgb(250, 196, 214)
                                     : rgb(255, 236, 240);
                blossoms.push_back({bx, by, r, c});
            }
            return;
        }
        int kids = rng.real() < 0.25 ? 3 : 2;
        for (int i = 0; i < kids; ++i) {
            double spread = kids == 2 ? (i ? 1 : -1) * (0.32 + rng.real() * 0.3)
                                      : (i - 1) * (0.45 + rng.real() * 0.2);
            double na = a + spread;
            // Limbs lean gently back toward the light above.
            na += (-kPi / 2 - na) * 0.12;
            double nl = len * (0.66 + rng.real() * 0.16);
            branch(px, py, na, nl, width * (kids == 3 ? 0.62 : 0.72), depth - 1);
        }
    }
};

}  // namespace

Picture make_fraktalfa() {
    Image img(W, H);
    // Evening sky.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double t = double(y) / 330;
            V3 c = ramp({{0.0, rgb(20, 26, 74)},
                         {0.35, rgb(70, 52, 120)},
                         {0.62, rgb(170, 86, 130)},
                         {0.82, rgb(244, 142, 96)},
                         {1.0, rgb(255, 206, 124)}},
                        t);
            // A band of thin cloud catching the last light.
            double cl = fbm2(x * 0.004, y * 0.03, 5, kSeed);
            double band = smoothstep(150, 200, y) * (1 - smoothstep(250, 290, y));
            c = mix(c, rgb(255, 160, 140), smoothstep(0.05, 0.5, cl) * band * 0.45);
            img.at(x, y) = c;
        }
    Random rng(1001);
    for (int i = 0; i < 140; ++i) {
        double x = rng.real() * W, y = std::pow(rng.real(), 1.6) * 170;
        double b = (1 - y / 170) * (0.3 + 0.7 * std::pow(rng.real(), 3));
        fill_circle(img, x, y, 0.5 + b * 0.5, rgb(230, 230, 255), b);
    }
    // A young moon.
    const double mx = 104, my = 66;
    glow(img, mx, my, 72, rgb(55, 48, 44), 1, 3);
    fill_circle(img, mx, my, 11, rgb(255, 244, 210));
    fill_circle(img, mx + 5, my - 4, 10.5, img.at(int(mx) + 16, int(my) - 4));

    // The hill, the tree rooted on its crest.
    auto hill = [&](double x) {
        return 338 + 0.0009 * (x - 300) * (x - 300) + 6 * fbm2(x * 0.01, 2.2, 3, kSeed);
    };
    for (int x = 0; x < W; ++x) {
        double top = hill(x + 0.5);
        for (int y = int(top); y < H; ++y) img.blend(x, y, rgb(22, 14, 30), clamp01(y + 1 - top));
        // Grass blades along the crest.
        if (rng.real() < 0.6) {
            double len = 2 + rng.real() * 6;
            draw_line(img, x + 0.5, top + 1, x + 0.5 + (rng.real() - 0.3) * 3, top - len, 0.9,
                      rgb(22, 14, 30));
        }
    }
    Grower g{img, Random(77), {}};
    const double root_x = 300, root_y = hill(300) + 4;
    // The trunk flares at the root.
    fill_polygon(img,
                 {{root_x - 22, root_y + 2},
                  {root_x - 8, root_y - 30},
                  {root_x + 8, root_y - 30},
                  {root_x + 24, root_y + 2}},
                 g.bark);
    g.branch(root_x, root_y, -kPi / 2 - 0.04, 74, 17, 10);
    // Blossoms over the limbs, then petals blowing to the right.
    for (const Blossom& b : g.blossoms) {
        // The lower side of each blossom is in shadow.
        fill_circle(img, b.x + 0.6, b.y + 0.8, b.r, b.c * 0.6, 0.9);
        fill_circle(img, b.x, b.y, b.r * 0.82, b.c, 0.95);
    }
    for (int i = 0; i < 90; ++i) {
        double x = 300 + rng.real() * 340, y = 60 + rng.real() * 300;
        double a = rng.real() * kPi;
        draw_line(img, x - std::cos(a) * 1.6, y - std::sin(a) * 1.6, x + std::cos(a) * 1.6,
                  y + std::sin(a) * 1.6, 1.8, rgb(250, 190, 210), 0.8);
    }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
