// A spiral galaxy, tilted toward us: a yellow bulge, two logarithmic arms of blue young stars
// with pink nebulae, dark dust lanes along their inner edges, a halo of glow, foreground stars
// with diffraction spikes and a few faint far galaxies.
#include <algorithm>
#include <cmath>

#include "procedural/common.h"
#include "procedural/pictures.h"

namespace proc {

Picture make_galaxy() {
    const int w = 640, h = 480;
    const double cx = 318, cy = 236;
    const double tilt = std::cos(0.95);   // inclination: the disc's short axis
    const double pa = -0.42;              // position angle on the sky
    const double wind = 1 / std::tan(0.4);  // arm pitch
    Noise n(101);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Back to the disc's plane.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double u = dx * std::cos(pa) + dy * std::sin(pa), v = (-dx * std::sin(pa) + dy * std::cos(pa)) / tilt;
            double r = std::hypot(u, v) / 230;  // in disc scale lengths
            double th = std::atan2(v, u);
            double lr = std::log(r + 0.03);
            double turb = n.fbm(u * 0.012, v * 0.012, 4);
            // Two arms: phase along the log spiral, roughened by noise.
            double phase = 2 * (th - wind * lr) + turb * 1.2;
            double arm = std::pow(0.5 + 0.5 * std::cos(phase), 3);
            double disc = std::exp(-r * 1.9);
            double bulge = std::exp(-std::pow(r / 0.11, 0.9));
            // The arms are made of clumps of young stars and pink nebulae.
            double clump = clamp01(n.fbm(u * 0.028, v * 0.028, 5) + 0.25);
            double knots = std::max(0.0, n.fbm(u * 0.07, v * 0.07, 3) - 0.1) * arm;
            Col c = rgb8(255, 224, 170) * float(bulge * 1.25);
            c += rgb8(255, 210, 160) * float(disc * 0.32);
            double arms = disc * arm * smoothstep(0.05, 0.25, r);
            c += rgb8(140, 175, 255) * float(arms * (0.5 + 1.6 * clump));
            c += rgb8(220, 232, 255) * float(knots * knots * disc * 5.0);
            double pink = std::max(0.0, n(u * 0.11 + 40, v * 0.11) - 0.3) * arm * disc;
            c += rgb8(255, 80, 150) * float(pink * 7.0);
            // Dust trails the arms on their inner side, in broken filaments, and dims what
            // lies behind it.
            double dust = std::pow(0.5 + 0.5 * std::cos(phase - 0.85), 10) * smoothstep(0.04, 0.15, r) *
                          (1 - smoothstep(0.9, 1.4, r));
            dust *= 0.25 + 0.75 * smoothstep(-0.5, 0.5, n.fbm(u * 0.035 + 7, v * 0.035, 4));
            c = c * float(1 - 0.75 * clamp01(dust * 1.3));
            img.at(x, y) = c;
        }
    // Glow around the bright core and arms.
    Image glow = img;
    blur(glow, 14);
    for (size_t i = 0; i < img.px.size(); ++i) img.px[i] += glow.px[i] * 0.55f;

    // The young stars resolved along the arms.
    Random rng(7);
    for (int i = 0; i < 2600; ++i) {
        double r = std::pow(rng.real(), 0.7) * 1.2;
        double th = rng.real() * 2 * pi;
        double arm = std::pow(0.5 + 0.5 * std::cos(2 * (th - wind * std::log(r + 0.03))), 4);
        if (rng.real() > arm || r < 0.1) continue;
        double u = std::cos(th) * r * 230, v = std::sin(th) * r * 230 * tilt;
        double x = cx + u * std::cos(pa) - v * std::sin(pa), y = cy + u * std::sin(pa) + v * std::cos(pa);
        double b = 0.15 + 0.5 * rng.real() * std::exp(-r);
        blend_disc(img, x, y, 0.5, rgb8(200, 220, 255), b);
    }
    // Foreground stars of our own galaxy, the brightest with spikes.
    for (int i = 0; i < 480; ++i) {
        double x = rng.real() * w, y = rng.real() * h;
        double b = std::pow(rng.real(), 5);
        double t = rng.real();
        Col c = t < 0.3 ? rgb8(255, 220, 180) : t < 0.6 ? rgb8(200, 215, 255) : rgb8(255, 255, 255);
        if (b > 0.93 && std::hypot(x - cx, y - cy) > 170) {
            add_glow(img, x, y, 3 + b * 4, c * 0.5f);
            double len = 8 + b * 22;
            add_line(img, x - len, y, x + len, y, 0.8, c * 0.35f);
            add_line(img, x, y - len, x, y + len, 0.8, c * 0.35f);
        }
        add_glow(img, x, y, 0.45 + b * 0.9, c * float(0.25 + b * 1.6));
    }
    // Far galaxies: faint smudges.
    for (int i = 0; i < 14; ++i) {
        double x = rng.real() * w, y = rng.real() * h, a = rng.real() * pi, len = 3 + rng.real() * 5;
        if (std::hypot(x - cx, y - cy) < 250) continue;
        for (int k = -4; k <= 4; ++k)
            add_glow(img, x + std::cos(a) * len * k / 4, y + std::sin(a) * len * k / 4, 1.5,
                     rgb8(120, 100, 80) * float(0.1 * (1 - std::fabs(k) / 5.0)));
    }
    return quantise(img, Dither::floyd, 0.35);
}

}  // namespace proc
