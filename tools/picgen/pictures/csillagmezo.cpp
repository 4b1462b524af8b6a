// An intro screen: a 3D starfield rushing out of the centre with motion streaks, a chrome
// title and a sine scroller between two raster lines.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

// Chrome by height within the letters (0 top .. 1 bottom): sky, a white band, a dark
// horizon, then gold ground, as the logos of the day were painted.
V3 chrome(double t) {
    return ramp({{0.00, rgb(40, 70, 170)},
                 {0.30, rgb(170, 210, 255)},
                 {0.47, rgb(255, 255, 255)},
                 {0.50, rgb(60, 30, 40)},
                 {0.62, rgb(150, 80, 20)},
                 {0.85, rgb(255, 200, 90)},
                 {1.00, rgb(255, 250, 210)}},
                t);
}

// Draws smooth text onto the canvas with an outline and a shadow; `fill` colours by
// (x, y within the cap height 0..1).
template <typename F>
void draw_logo(Image& img, const std::string& text, double scale, int x0, int y0, F fill) {
    Field f = text_field(text, scale, 4, 0.72);
    Field grown = f;
    blur(grown, 1);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            int px = x0 + x, py = y0 + y;
            // Shadow down-right, then a dark outline, then the face.
            double sh = grown.at(std::max(0, x - 3), std::max(0, y - 3));
            img.blend(px, py, rgb(0, 0, 8), std::min(1.0, sh * 1.5) * 0.8);
            img.blend(px, py, rgb(10, 10, 40), std::min(1.0, grown.at(x, y) * 2.5));
            double t = (y - 4 - 2 * scale) / (7 * scale);
            img.blend(px, py, fill(double(x) / f.w, clamp01(t)), f.at(x, y));
        }
}

}  // namespace

Picture make_csillagmezo() {
    const int w = 320, h = 200;
    Image img(w, h);
    // Deep space is not quite black: a faint blue toward the centre.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = std::hypot(x - 160.0, (y - 100.0) * 1.2) / 190;
            img.at(x, y) = rgb(2, 3, 14) * (1.6 - d);
        }
    // Stars at random depths, streaked over the distance they move in one exposure.
    Random rng(640);
    const double cx = 160, cy = 100, f = 120, speed = 0.12;
    for (int i = 0; i < 700; ++i) {
        double x = rng.real() * 2 - 1, y = rng.real() * 2 - 1, z = 0.08 + rng.real() * 0.92;
        double z0 = z + speed;
        double x1 = cx + x / z * f, y1 = cy + y / z * f / 1.2;
        double x0 = cx + x / z0 * f, y0 = cy + y / z0 * f / 1.2;
        double b = std::pow(1 - z, 1.3) * 1.6 + 0.15;
        double tint = rng.real();
        V3 c = tint < 0.15  ? rgb(255, 210, 170)
               : tint < 0.4 ? rgb(170, 200, 255)
                            : rgb(230, 235, 255);
        // A faint streak ending in the star's bright head.
        double len = std::hypot(x1 - x0, y1 - y0);
        add_line(img, x0, y0, x1, y1, 0.9, c * (b * 0.7 / std::max(1.0, len * 0.08)));
        add_line(img, x1, y1, x1 + (x1 - x0) * 0.02, y1 + (y1 - y0) * 0.02, z < 0.3 ? 1.6 : 1.0,
                 c * b);
    }
    // The title and the issue number.
    draw_logo(img, "GLIMMERWICK", 4.6, (w - int(std::ceil(65 * 4.6)) - 8) / 2, 14,
              [](double, double t) { return chrome(t); });
    draw_logo(img, "#13", 3.0, (w - int(std::ceil(17 * 3.0)) - 8) / 2, 62, [](double, double t) {
        return ramp({{0, rgb(255, 240, 150)}, {0.5, rgb(255, 140, 20)}, {1, rgb(200, 40, 10)}}, t);
    });

    // Raster lines framing the scroller.
    for (int y : {139, 186})
        for (int k = -2; k <= 2; ++k)
            for (int x = 0; x < w; ++x) {
                double t = 1 - std::fabs(k) / 2.5;
                V3 c = ramp(
                    {{0, rgb(40, 0, 90)}, {0.5, rgb(200, 60, 200)}, {1, rgb(255, 220, 255)}}, t);
                img.at(x, y + k) = c;
            }
    // The sine scroller: each column of the text rides its own height.
    const std::string scroll =
        "...SZIASZTOK! ITT A GLIMMERWICK 13. SZÁMA, BOLDOG ÚJ ÉVET MINDENKINEK!";
    Field text = text_field(scroll, 2.0, 1, 0.62);
    const int sx0 = 6 - 12 * 2;  // the first letters have already left the screen
    for (int x = 0; x < w; ++x) {
        int tx = x - sx0;
        if (tx < 0 || tx >= text.w) continue;
        int off = int(std::lround(std::sin(x * 0.035) * 10));
        for (int ty = 0; ty < text.h; ++ty) {
            int y = 150 + off + ty;
            double a = text.at(tx, ty);
            if (a <= 0) continue;
            // Each row of the scroller has its own colour, a rainbow down the nine rows of
            // accents and capitals.
            double t = ty / (9 * 2.0 + 2);
            V3 c = ramp({{0, rgb(255, 255, 160)},
                         {0.3, rgb(255, 180, 40)},
                         {0.6, rgb(255, 70, 60)},
                         {1, rgb(150, 30, 160)}},
                        t);
            img.blend(x + 1, y + 1, rgb(0, 0, 0), a * 0.8);
            img.blend(x, y, c, a);
        }
    }
    Quant q;
    q.detail = 0.45;
    return quantize(img, q);
}

}  // namespace picgen
