// The classic fire effect: heat rises from a random bottom line and from a burning logo,
// averaged and cooled row by row, run for a few hundred frames.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {

Picture make_tuz() {
    const int w = 320, h = 200;
    const int fire_top = 192;  // entries 0..191 are the fire, 192..255 the logo's steel
    Picture pic(w, h);
    ramp_palette(pic, 0, fire_top - 1,
                 {{0.00, rgb(0, 0, 0)},
                  {0.10, rgb(40, 0, 4)},
                  {0.25, rgb(140, 12, 0)},
                  {0.42, rgb(225, 70, 0)},
                  {0.60, rgb(255, 150, 10)},
                  {0.78, rgb(255, 220, 80)},
                  {0.92, rgb(255, 250, 200)},
                  {1.00, rgb(255, 255, 255)}});
    ramp_palette(pic, fire_top, 255,
                 {{0.0, rgb(10, 12, 30)},
                  {0.35, rgb(40, 60, 110)},
                  {0.6, rgb(120, 160, 210)},
                  {0.8, rgb(220, 235, 255)},
                  {1.0, rgb(255, 255, 255)}});
    snap_to_dac(pic);

    // The logo: its outline feeds the fire each frame.
    const std::string title = "GLIMMERWICK";
    const double scale = 4.6;
    Field logo = text_field(title, scale, 4, 0.66);
    const int lx = (w - logo.w) / 2, ly = 100;
    auto logo_at = [&](int x, int y) {
        int u = x - lx, v = y - ly;
        return (u >= 0 && v >= 0 && u < logo.w && v < logo.h) ? logo.at(u, v) : 0.0;
    };

    // Each frame a pixel takes the average heat of the pixels below it less some cooling. The
    // cooling comes from a noise map scrolling up with the flames, which cuts them into tongues.
    std::vector<double> heat(size_t(w) * (h + 2), 0), next(heat.size(), 0);
    auto H = [&](int x, int y) -> double& { return heat[size_t(y) * w + std::clamp(x, 0, w - 1)]; };
    const int scroll = 300;
    Field cooling(w, h + scroll + 2);
    for (int y = 0; y < cooling.h; ++y)
        for (int x = 0; x < w; ++x) {
            double n = fbm2(x * 0.05, y * 0.07, 3, 77);
            cooling.at(x, y) = 1.6 + 7.0 * std::max(0.0, n + 0.05);
        }
    Random rng(1993);
    for (int frame = 0; frame < scroll; ++frame) {
        for (int x = 0; x < w;) {
            int len = rng.between(3, 9);
            double v = rng.real() < 0.62 ? 255.0 : rng.between(0, 90);
            for (int k = 0; k < len; ++k) H(x + k, h) = H(x + k, h + 1) = v;
            x += len;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double avg = (H(x - 1, y + 1) + H(x, y + 1) + H(x + 1, y + 1) + H(x, y + 2)) * 0.25;
                next[size_t(y) * w + x] = std::max(0.0, avg - cooling.at(x, y + frame));
            }
        std::copy(next.begin(), next.begin() + long(size_t(w) * h), heat.begin());
        // The letters' upper edges burn.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (logo_at(x, y) > 0.5 && logo_at(x, y - 3) < 0.5) H(x, y) = rng.between(180, 255);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = std::min(255, int(H(x, y)));
            pic.at(x, y) = uint8_t(v * (fire_top - 1) / 255);
        }
    // A dark edge below and right of the letters lifts them off the flames.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (logo_at(x, y) < 0.5 &&
                (logo_at(x - 1, y - 1) > 0.5 || logo_at(x - 2, y - 2) > 0.5 ||
                 logo_at(x, y - 1) > 0.5 || logo_at(x - 1, y) > 0.5))
                pic.at(x, y) = uint8_t(pic.at(x, y) / 4);
    // The steel letters over the fire: lit from below by the flames, dark above.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double c = logo_at(x, y);
            if (c < 0.5) continue;
            int v = y - ly - int(2 * scale + 4);  // from the cap line down
            double t = clamp01(double(v) / (7 * scale));
            // Chrome: dark band across the middle, bright at top and bottom edges.
            double shade = 0.25 + 0.75 * std::fabs(std::cos(t * kPi * 1.1));
            if (logo_at(x - 1, y - 1) < 0.5) shade = 1.0;  // a lit rim
            pic.at(x, y) = uint8_t(fire_top + int(std::lround(shade * 63)));
        }
    return pic;
}

}  // namespace picgen
