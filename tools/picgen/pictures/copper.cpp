// Copper bars, Amiga style as PC intros imitated them: a logo coloured line by line, a snake
// of shaded bars with a sine scroller in front, rainbow rasters and a rippling mirror floor.
// Drawn straight into palette ramps, one colour per bar shade, as the hardware would.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {

Picture make_copper() {
    const int w = 320, h = 200;
    Picture pic(w, h);
    // Palette layout.
    const int bars_first = 1, shades = 16, bar_count = 8;  // 1..128: eight bars
    const int logo_first = 129, logo_n = 48;               // 129..176: the logo's copper list
    const int text_first = 177, text_n = 16;               // 177..192: scroller letters
    const int rain_first = 193, rain_n = 48;               // 193..240: rainbow rasters
    const int dark_first = 241;                            // 241..255: outlines, shadows
    set_colour(pic, 0, rgb(0, 0, 0));
    const V3 hues[bar_count] = {rgb(255, 40, 40),  rgb(255, 150, 20), rgb(250, 240, 40),
                                rgb(60, 230, 60),  rgb(40, 220, 230), rgb(50, 90, 255),
                                rgb(170, 60, 255), rgb(255, 60, 200)};
    for (int b = 0; b < bar_count; ++b)
        ramp_palette(
            pic, bars_first + b * shades, bars_first + b * shades + shades - 1,
            {{0, hues[b] * 0.12}, {0.75, hues[b]}, {1, mix(hues[b], rgb(255, 255, 255), 0.75)}});
    ramp_palette(pic, logo_first, logo_first + logo_n - 1,
                 {{0.0, rgb(20, 40, 120)},
                  {0.25, rgb(90, 170, 255)},
                  {0.45, rgb(240, 250, 255)},
                  {0.5, rgb(40, 20, 60)},
                  {0.6, rgb(120, 40, 120)},
                  {0.8, rgb(255, 120, 200)},
                  {1.0, rgb(255, 230, 250)}});
    ramp_palette(pic, text_first, text_first + text_n - 1,
                 {{0, rgb(255, 255, 255)}, {0.5, rgb(255, 230, 120)}, {1, rgb(230, 120, 20)}});
    for (int i = 0; i < rain_n; ++i) {
        double hue = double(i) / rain_n * 6;
        int k = int(hue);
        double f = hue - k;
        double r = 0, g = 0, bl = 0;
        switch (k) {  // hue wheel
            case 0:
                r = 1;
                g = f;
                break;
            case 1:
                r = 1 - f;
                g = 1;
                break;
            case 2:
                g = 1;
                bl = f;
                break;
            case 3:
                g = 1 - f;
                bl = 1;
                break;
            case 4:
                r = f;
                bl = 1;
                break;
            default:
                r = 1;
                bl = 1 - f;
                break;
        }
        set_colour(pic, rain_first + i, V3(0.15 + 0.85 * r, 0.15 + 0.85 * g, 0.15 + 0.85 * bl));
    }
    ramp_palette(pic, dark_first, 255, {{0, rgb(8, 4, 20)}, {1, rgb(60, 50, 90)}});
    snap_to_dac(pic);

    auto put = [&](int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) pic.at(x, y) = uint8_t(c);
    };
    // Rainbow raster lines, the hue running along the line.
    auto raster = [&](int y, double phase) {
        for (int x = 0; x < w; ++x)
            put(x, y, rain_first + (int(x * 0.3 + phase) % rain_n + rain_n) % rain_n);
    };
    raster(2, 0);
    raster(3, 2);
    raster(60, 16);
    raster(61, 18);

    // The logo, each raster line in the next colour of the copper list.
    Field logo = text_field("GLIMMERWICK", 4.5, 3, 0.75);
    const int lx = (w - logo.w) / 2, ly = 10;
    for (int y = 0; y < logo.h; ++y)
        for (int x = 0; x < logo.w; ++x) {
            double c = logo.at(x, y);
            double sh = (x >= 2 && y >= 2) ? logo.at(x - 2, y - 2) : 0.0;
            if (c > 0.5) {
                int row =
                    std::clamp(y - 3 - 9, 0, 31);  // the cap height starts after the accent rows
                put(lx + x, ly + y, logo_first + std::min(logo_n - 1, row * logo_n / 32));
            } else if (sh > 0.5) {
                put(lx + x, ly + y, dark_first + 3);
            }
        }

    // The bar snake: a frame of the bars swinging on one sine, back ones drawn first.
    const int top = 66, bottom = 148;
    struct Bar {
        double y;
        double depth;
        int index;
    };
    std::vector<Bar> bars;
    for (int b = 0; b < bar_count; ++b) {
        double a = 0.3 + b * 2 * kPi / bar_count;
        bars.push_back({106 + 34 * std::sin(a), std::cos(a), b});
    }
    std::sort(bars.begin(), bars.end(),
              [](const Bar& a, const Bar& b) { return a.depth < b.depth; });
    for (const Bar& b : bars) {
        const double half = 5.0 + 2.0 * b.depth;  // nearer bars are thicker
        for (int y = int(b.y - half); y <= int(b.y + half); ++y) {
            if (y < top || y >= bottom) continue;
            double t = 1 - std::fabs(y + 0.5 - b.y) / half;
            if (t <= 0) continue;
            int shade = std::clamp(int(std::pow(t, 0.7) * shades), 0, shades - 1);
            for (int x = 0; x < w; ++x) put(x, y, bars_first + b.index * shades + shade);
        }
    }

    // The sine scroller in front of the bars.
    const std::string text = "GLIMMERWICK - A LEGJOBB MAGYAR LEMEZÚJSÁG! ÜDV A DEMÓSOKNAK...";
    Field scroll = text_field(text, 2.0, 1, 0.62);
    const int sx0 = 12;
    for (int x = 0; x < w; ++x) {
        int tx = x - sx0;
        if (tx < 0 || tx >= scroll.w) continue;
        int off = int(std::lround(std::sin(x * 0.03 + 1.0) * 14));
        for (int ty = 0; ty < scroll.h; ++ty) {
            int y = 96 + off + ty;
            if (scroll.at(tx, ty) > 0.5) {
                put(x, y, text_first + std::min(text_n - 1, std::max(0, ty - 5) * text_n / 14));
            } else {
                // A one pixel black rim keeps the letters readable over the bars.
                bool near = false;
                for (int k = -1; k <= 1 && !near; ++k)
                    for (int j = -1; j <= 1; ++j) {
                        int xx = tx + j, yy = ty + k;
                        if (xx >= 0 && yy >= 0 && xx < scroll.w && yy < scroll.h &&
                            scroll.at(xx, yy) > 0.5) {
                            near = true;
                            break;
                        }
                    }
                if (near) put(x, y, 0);
            }
        }
    }
    raster(bottom, 30);
    raster(bottom + 1, 32);

    // The mirror: rows below reflect the bars above, rippled and dimmed.
    // Each colour's reflection: a bar shade becomes a darker shade of the same bar, the
    // letters and rasters go to the dark blues.
    std::vector<int> dim(256, 0);
    for (int i = bars_first; i < bars_first + bar_count * shades; ++i) {
        int b = (i - bars_first) / shades, s = (i - bars_first) % shades;
        dim[size_t(i)] = bars_first + b * shades + s * 9 / 16;
    }
    for (int i = text_first; i < text_first + text_n; ++i) dim[size_t(i)] = dark_first + 9;
    for (int i = rain_first; i < rain_first + rain_n; ++i) dim[size_t(i)] = dark_first + 6;
    for (int y = bottom + 2; y < h; ++y) {
        int src = 2 * bottom - y;
        double dz = (y - bottom) / double(h - bottom);
        int shift = int(std::lround(std::sin(y * 0.3) * (0.6 + dz * 2.5)));
        for (int x = 0; x < w; ++x) {
            int sx = std::clamp(x + shift, 0, w - 1);
            put(x, y, dim[pic.at(sx, std::max(top, src))]);
        }
    }
    return pic;
}

}  // namespace picgen
