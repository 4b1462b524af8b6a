// A spiral galaxy, tilted toward us: a yellow bulge, two logarithmic arms of blue young stars
// with pink nebulae, dark dust lanes along their inner edges, a halo of glow, foreground stars
// with diffraction spikes and a few faint far galaxies.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr uint32_t kSeed = 101;

}  // namespace

Picture make_galaxis() {
    const int w = 640, h = 480;
    const double cx = 318, cy = 236;
    const double tilt = std::cos(0.95);     // inclination: the disc's short axis
    const double pa = -0.42;                // position angle on the sky
    const double wind = 1 / std::tan(0.4);  // arm pitch
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Back to the disc's plane.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double u = dx * std::cos(pa) + dy * std::sin(pa),
                   v = (-dx * std::sin(pa) + dy * std::cos(pa)) / tilt;
            double r = std::hypot(u, v) / 230;  // in disc scale lengths
            double th = std::atan2(v, u);
            double lr = std::log(r + 0.03);
            double turb = fbm2(u * 0.012, v * 0.012, 4, kSeed);
            // Two arms: phase along the log spiral, roughened by noise.
            double phase = 2 * (th - wind * lr) + turb * 1.2;
            double arm = std::pow(0.5 + 0.5 * std::cos(phase), 3);
            double disc = std::exp(-r * 1.9);
            double bulge = std::exp(-std::pow(r / 0.11, 0.9));
            // The arms are made of clumps of young stars and pink nebulae.
            double clump = clamp01(fbm2(u * 0.028, v * 0.028, 5, kSeed) + 0.25);
            double knots = std::max(0.0, fbm2(u * 0.07, v * 0.07, 3, kSeed) - 0.1) * arm;
            V3 c = rgb(255, 224, 170) * (bulge * 1.25);
            c += rgb(255, 210, 160) * (disc * 0.32);
            double arms = disc * arm * smoothstep(0.05, 0.25, r);
            c += rgb(140, 175, 255) * (arms * (0.5 + 1.6 * clump));
            c += rgb(220, 232, 255) * (knots * knots * disc * 5.0);
            double pink =
                std::max(0.0, 0.6 * noise2(u * 0.11 + 40, v * 0.11, kSeed) - 0.3) * arm * disc;
            c += rgb(255, 80, 150) * (pink * 7.0);
            // Dust trails the arms on their inner side, in broken filaments, and dims what
            // lies behind it.
            double dust = std::pow(0.5 + 0.5 * std::cos(phase - 0.85), 10) *
                          smoothstep(0.04, 0.15, r) * (1 - smoothstep(0.9, 1.4, r));
            dust *= 0.25 + 0.75 * smoothstep(-0.5, 0.5, fbm2(u * 0.035 + 7, v * 0.035, 4, kSeed));
            c = c * (1 - 0.75 * clamp01(dust * 1.3));
            img.at(x, y) = c;
        }
    // Glow around the bright core and arms.
    Image halo = img;
    blur(halo, 14);
    for (size_t i = 0; i < img.px.size(); ++i) img.px[i] += halo.px[i] * 0.55;

    // The young stars resolved along the arms.
    Random rng(7);
    for (int i = 0; i < 2600; ++i) {
        double r = std::pow(rng.real(), 0.7) * 1.2;
        double th = rng.real() * 2 * kPi;
        double arm = std::pow(0.5 + 0.5 * std::cos(2 * (th - wind * std::log(r + 0.03))), 4);
        if (rng.real() > arm || r < 0.1) continue;
        double u = std::cos(th) * r * 230, v = std::sin(th) * r * 230 * tilt;
        double x = cx + u * std::cos(pa) - v * std::sin(pa),
               y = cy + u * std::sin(pa) + v * std::cos(pa);
        double b = 0.15 + 0.5 * rng.real() * std::exp(-r);
        fill_circle(img, x, y, 0.5, rgb(200, 220, 255), b);
    }
    // Foreground stars of our own galaxy, the brightest with spikes.
    for (int i = 0; i < 480; ++i) {
        double x = rng.real() * w, y = rng.real() * h;
        double b = std::pow(rng.real(), 5);
        double t = rng.real();
        V3 c = t < 0.3 ? rgb(255, 220, 180) : t < 0.6 ? rgb(200, 215, 255) : rgb(255, 255, 255);
        if (b > 0.93 && std::hypot(x - cx, y - cy) > 170) {
            glow(img, x, y, 9 + b * 12, c * 0.55, 1, 3);
            double len = 8 + b * 22;
            add_line(img, x - len, y, x + len, y, 0.8, c * 0.35);
            add_line(img, x, y - len, x, y + len, 0.8, c * 0.35);
        }
        glow(img, x, y, 1.35 + b * 2.7, c * (0.28 + b * 1.76), 1, 3);
    }
    // Far galaxies: faint smudges.
    for (int i = 0; i < 14; ++i) {
        double x = rng.real() * w, y = rng.real() * h, a = rng.real() * kPi,
               len = 3 + rng.real() * 5;
        if (std::hypot(x - cx, y - cy) < 250) continue;
        for (int k = -4; k <= 4; ++k)
            glow(img, x + std::cos(a) * len * k / 4, y + std::sin(a) * len * k / 4, 4.5,
                 rgb(120, 100, 80) * (0.11 * (1 - std::fabs(k) / 5.0)), 1, 3);
    }
    Quant q;
    q.detail = 0.35;
    return quantize(img, q);
}

}  // namespace picgen
