// The party's logo: BITVÁR in fire-hot chrome with real flames (the demo fire, run from the
// letters' tops), PARTY '93 in cold chrome over copper bars, and the invitation line.
#include "codec/utf8.h"
#include "gfx/chrome.h"
#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 350;

V3 hot_chrome(double v) {
    static const std::vector<Stop> s = {
        {0.0, hex(0xfff8d0)},  {0.22, hex(0xffd040)}, {0.45, hex(0xff7010)}, {0.5, hex(0xfff0c0)},
        {0.53, hex(0x501004)}, {0.7, hex(0xa02808)},  {0.88, hex(0xe86018)}, {1.0, hex(0xffc060)}};
    return ramp(s, clamp01(v));
}

V3 cold_chrome(double v) {
    static const std::vector<Stop> s = {
        {0.0, hex(0x203070)},  {0.25, hex(0x6080e0)}, {0.46, hex(0xe0ecff)}, {0.5, hex(0xffffff)},
        {0.53, hex(0x101830)}, {0.7, hex(0x304890)},  {0.9, hex(0x90b0ff)},  {1.0, hex(0xe0f0ff)}};
    return ramp(s, clamp01(v));
}

V3 fire_colour(double heat) {
    static const std::vector<Stop> s = {{0.0, hex(0x000000)}, {0.2, hex(0x300000)},
                                        {0.4, hex(0x901000)}, {0.6, hex(0xe04800)},
                                        {0.8, hex(0xffb020)}, {1.0, hex(0xfff8c0)}};
    return ramp(s, clamp01(heat));
}

}  // namespace

Picture make_parti_logo() {
    Image img(W, H, rgb(0, 0, 0));
    Random rng(93);
    // Stars far behind.
    for (int i = 0; i < 160; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(0, H - 1);
        img.at(x, y) = rgb(60, 60, 90) + rgb(160, 160, 160) * std::pow(rng.real(), 3);
    }
    // Copper bars in the lower half, each a mirrored gradient of one hue.
    const V3 hues[] = {hex(0xff3030), hex(0xffa020), hex(0x30e060), hex(0x3090ff), hex(0xc040ff)};
    for (int b = 0; b < 5; ++b) {
        int cy = 206 + b * 28 + int(6 * std::sin(b * 1.7));
        for (int dy = -9; dy <= 9; ++dy) {
            // A lit cylinder: one colour per raster line, as the copper list sets them.
            double t = std::cos(dy / 10.0 * kPi / 2);
            V3 c = hues[b] * (0.15 + 0.8 * t) + V3(1, 1, 1) * (std::pow(t, 12) * 0.5);
            for (int x = 0; x < W; ++x) img.set(x, cy + dy, c);
        }
    }

    const double unit = 14;
    const std::string name = "BITVÁR";
    double nw = logo_text_width(name, unit, 0.72, 0.9);
    LogoText big = logo_text(name, std::round((W - nw) / 2), 92, unit, 0.72, 0.9, 0.16);

    // The fire: heat seeded along the letters' upper edges, carried upwards for some frames.
    std::vector<double> heat(size_t(W) * H, 0.0), next(size_t(W) * H, 0.0);
    std::vector<double> inside(size_t(W) * H, 0.0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (y > big.y0 - 4 && y < big.y1 + 4 && x > big.x0 - 4 && x < big.x1 + 4)
                inside[size_t(y) * W + x] = big.sdf(x + 0.5, y + 0.5) < 0 ? 1.0 : 0.0;
    Random fr(666);
    for (int frame = 0; frame < 90; ++frame) {
        for (int y = 1; y < H - 2; ++y)
            for (int x = 1; x < W - 1; ++x) {
                size_t i = size_t(y) * W + x;
                if (inside[i] > 0 && inside[i - W] == 0) {
                    next[i] = 0.75 + 0.25 * fr.real();  // burning edge
                    continue;
                }
                double s = heat[i + W - 1] + heat[i + W] + heat[i + W + 1] + heat[i + 2 * W];
                next[i] = std::max(0.0, s / 4 - 0.008 - 0.009 * fr.real());
            }
        std::swap(heat, next);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double h = heat[size_t(y) * W + x];
            if (h > 0.02)
                img.at(x, y) =
                    img.at(x, y) * (1 - clamp01(h * 2)) + fire_colour(std::min(1.0, h * 1.25));
        }

    ChromeStyle hot;
    hot.env = hot_chrome;
    hot.bevel = 5;
    hot.extrude = 8;
    hot.ex = 0.6;
    hot.ey = 0.9;
    hot.side = [](double shade, double depth) {
        return mix(mix(hex(0x802000), hex(0x200400), shade), hex(0x100200), depth * 0.6);
    };
    hot.shadow_dx = 8;
    hot.shadow_dy = 10;
    hot.shadow_blur = 4;
    hot.glow_colour = rgb(255, 120, 20) * 0.3;
    hot.glow_radius = 9;
    draw_chrome(img, big, hot);

    const double u2 = 6.4;
    const std::string sub = "PARTY '93";
    double sw = logo_text_width(sub, u2, 0.66, 1.0);
    LogoText small = logo_text(sub, std::round((W - sw) / 2), 222, u2, 0.66, 1.0, 0.16);
    ChromeStyle cold;
    cold.env = cold_chrome;
    cold.bevel = 3;
    cold.extrude = 5;
    cold.ex = 0.6;
    cold.ey = 0.9;
    cold.side = [](double shade, double depth) {
        return mix(mix(hex(0x3a4a90), hex(0x0a1030), shade), hex(0x060818), depth * 0.5);
    };
    cold.shadow_dx = 5;
    cold.shadow_dy = 6;
    cold.glow_colour = rgb(80, 140, 255) * 0.25;
    draw_chrome(img, small, cold);

    // The invitation, on a dark band so the bars do not eat it.
    for (int y = 292; y <= 310; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = img.at(x, y) * 0.25;
    const std::string line = "1993. AUGUSZTUS 20-22.  *  DEMO  *  ZENE  *  GRAFIKA  *  BUDAPEST";
    int tw = text_width(line, 1, 7);
    int tx = (W - tw) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        int x = tx;
        for (char32_t c : text_utf32(line)) {
            std::string one;
            utf8::append(one, c);
            double t = double(x - tx) / tw;
            V3 col = pass == 0 ? rgb(0, 0, 0)
                               : ramp({hex(0xff6040), hex(0xffd040), hex(0x60ff80), hex(0x60c0ff),
                                       hex(0xd070ff)},
                                      t);
            draw_text(img, x + (pass == 0 ? 1 : 0), 298 + (pass == 0 ? 1 : 0), one, col, 1, 7,
                      true);
            x += 7;
        }
    }
    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.7;
    return quantize(img, q);
}

}  // namespace picgen
