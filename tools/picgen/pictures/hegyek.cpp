// Mountains in fog: ridge after ridge made by midpoint displacement, each paler than the one
// before it (atmospheric perspective), with mist pooling in the valleys between them, a pale
// morning sun, pines on the nearest ridge and a few birds.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr uint32_t kSeed = 350;

// A 1D midpoint-displacement profile of n+1 points (n a power of two), values about -1..1.
std::vector<double> midpoint(int n, double roughness, Random& rng) {
    std::vector<double> v(size_t(n) + 1, 0.0);
    v[0] = rng.real() * 2 - 1;
    v[size_t(n)] = rng.real() * 2 - 1;
    double amp = 1.0;
    for (int step = n; step > 1; step /= 2) {
        for (int i = step / 2; i < n; i += step)
            v[size_t(i)] = (v[size_t(i - step / 2)] + v[size_t(i + step / 2)]) / 2 +
                           (rng.real() * 2 - 1) * amp;
        amp *= roughness;
    }
    return v;
}

}  // namespace

Picture make_hegyek() {
    const int w = 640, h = 350;
    Image img(w, h);
    const double sun_x = 470, sun_y = 92;
    // Sky: cool above, warm and milky toward the horizon, and the sun's veiled glow.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t = double(y) / h;
            V3 c = ramp(
                {{0.0, rgb(92, 112, 156)}, {0.35, rgb(168, 172, 196)}, {0.7, rgb(236, 216, 200)}},
                t);
            double d = std::hypot(x - sun_x, y - sun_y);
            c += rgb(255, 220, 170) * (0.35 * std::exp(-d / 110) + 0.6 * std::exp(-d / 22));
            img.at(x, y) = c;
        }
    fill_circle(img, sun_x, sun_y, 11, rgb(255, 250, 235), 0.9);

    // Ridges from far to near: base line, height, roughness, colour, mist.
    struct Layer {
        double base, height, rough;
        V3 colour;
        double fog;
    };
    const Layer layers[] = {
        {150, 70, 0.58, rgb(150, 160, 188), 0.55}, {180, 70, 0.56, rgb(118, 130, 164), 0.6},
        {210, 72, 0.55, rgb(88, 102, 138), 0.6},   {244, 70, 0.54, rgb(60, 74, 106), 0.65},
        {282, 66, 0.52, rgb(36, 48, 72), 0.6},     {330, 64, 0.5, rgb(16, 24, 36), 0.45},
    };
    Random rng(4);
    const V3 fog = rgb(226, 222, 220);
    int li = 0;
    for (const Layer& L : layers) {
        std::vector<double> prof = midpoint(1024, L.rough, rng);
        // Distant ridges show less fine detail: smooth them a little.
        for (int pass = 0; pass < 5 - li; ++pass)
            for (size_t i = 1; i + 1 < prof.size(); ++i)
                prof[i] = (prof[i - 1] + 2 * prof[i] + prof[i + 1]) / 4;
        // Normalise to 0..1 so every ridge uses its height.
        double lo = *std::min_element(prof.begin(), prof.end()),
               hi = *std::max_element(prof.begin(), prof.end());
        std::vector<double> top(w);
        for (int x = 0; x < w; ++x) {
            double p =
                (prof[size_t(x * 1024 / w)] * (1 - (x * 1024 % w) / double(w)) +
                 prof[size_t(std::min(1024, x * 1024 / w + 1))] * ((x * 1024 % w) / double(w)) -
                 lo) /
                (hi - lo);
            top[size_t(x)] = L.base - L.height * p;
        }
        bool nearest = li == 5;
        for (int x = 0; x < w; ++x) {
            for (int y = std::max(0, int(top[size_t(x)]) - 1); y < h; ++y) {
                double cov = clamp01(y + 1 - top[size_t(x)]);
                if (cov <= 0) continue;
                // Faces turned toward the sun (to the right) are lighter; gullies run down.
                double below = y - top[size_t(x)];
                double light = 1;
                if (below < 120) {
                    // Faces turned toward the sun (to the right) are lighter: the slope of a
                    // noise relief standing in for the unseen terrain.
                    double gx = fbm2((x + 2) * 0.014 + li * 5, y * 0.03, 4, kSeed) -
                                fbm2((x - 2) * 0.014 + li * 5, y * 0.03, 4, kSeed);
                    light += std::clamp(gx * 2.5, -0.14, 0.14) * std::exp(-below / 45);
                }
                V3 c = L.colour * light;
                // Mist gathers below each ridge, drifting in soft banks.
                double bank = 0.75 + 0.25 * fbm2(x * 0.006 + li * 3, y * 0.02, 3, kSeed);
                double mist = smoothstep(0, 55, below) * L.fog * bank;
                V3 f = mix(fog, rgb(250, 226, 196), std::exp(-std::fabs(x - sun_x) / 200) * 0.8);
                c = mix(c, f, mist);
                img.blend(x, y, c, cov);
            }
        }
        if (nearest) {
            // Pines along the nearest ridge.
            for (int i = 0; i < 170; ++i) {
                double x = rng.real() * w;
                double base = top[size_t(std::clamp(int(x), 0, w - 1))] + 6;
                double th = 10 + rng.real() * 22, tw = th * 0.22;
                fill_polygon(img, {{x, base - th}, {x + tw, base}, {x - tw, base}},
                             layers[5].colour * 0.9);
                draw_line(img, x, base - th - 2, x, base + 2, 1.0, layers[5].colour * 0.9);
            }
        }
        ++li;
    }
    // Birds crossing the light.
    const double birds[][3] = {{392, 70, 4}, {405, 78, 3.4}, {380, 82, 3}, {418, 66, 2.6}};
    for (const auto& b : birds) {
        draw_line(img, b[0] - b[2], b[1] - b[2] * 0.5, b[0], b[1], 1.0, rgb(60, 62, 78));
        draw_line(img, b[0], b[1], b[0] + b[2], b[1] - b[2] * 0.6, 1.0, rgb(60, 62, 78));
    }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
