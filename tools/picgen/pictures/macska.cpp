// A cat on the windowsill watching the town at dusk: the room dark around the window, the
// sky going from amber to violet, rooftops and a church spire, the cat a rim-lit silhouette.
#include "gfx/gfx.h"
#include "gfx/pixel.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 320, H = 200;
constexpr int WX0 = 78, WX1 = 242, WY0 = 22, WY1 = 150;  // the window opening

void outside(Image& img) {
    const Ramp sky = {hex(0x1a1440), hex(0x2a1c58), hex(0x48286c), hex(0x7a3a78),
                      hex(0xb45a70), hex(0xe08a64), hex(0xf4b868), hex(0xfad890)};
    for (int y = WY0; y <= WY1; ++y)
        for (int x = WX0; x <= WX1; ++x)
            img.at(x, y) = dither_ramp(sky, std::pow((y - WY0) / 112.0, 1.1), x, y);
    Random rng(9);
    for (int i = 0; i < 18; ++i) {
        // One draw at a time: the order of a call's arguments is the compiler's choice.
        V3 c = rng.real() < 0.4 ? hex(0xffffff) : hex(0xb0a8d0);
        int y = rng.between(WY0, WY0 + 35), x = rng.between(WX0, WX1);
        img.set(x, y, c);
    }
    // Evening star and a thin moon.
    for (int y = 30; y < 50; ++y)
        for (int x = 196; x < 216; ++x) {
            double a = hyp(x - 206, y - 40), b = hyp(x - 210, y - 37);
            if (a < 7 && b > 6.5) img.at(x, y) = hex(0xfff4d0);
        }
    // Roofs: far row pale, near row dark with lit windows and chimneys.
    for (int x = WX0; x <= WX1; ++x) {
        double far = 112 + 6 * std::floor(noise2(x * 0.04, 1, 401) * 3) + ((x / 13) % 2) * 3;
        if (x > 112 && x < 118) far = std::min(far, 62.0 + std::fabs(x - 115.0) * 9);  // the spire
        for (int y = int(far); y <= WY1; ++y) img.at(x, y) = hex(0x5a3a6a);
        int blk = x / 24;
        double roof = 126 - (blk % 3) * 5 - std::fabs((x % 24) - 12) * 0.7;
        for (int y = int(roof); y <= WY1; ++y)
            img.at(x, y) = y < roof + 1 ? hex(0x5a3050) : hex(0x24142c);
        if (x % 24 == 5 || x % 24 == 6)
            for (int y = int(roof) - 5; y < int(roof); ++y) img.at(x, y) = hex(0x24142c);
    }
    for (int k = 0; k < 16; ++k) {
        int x = WX0 + 6 + int(hash3(k, 1, 2, 3) % 150), y = 133 + int(hash3(k, 2, 3, 4) % 12);
        if (hash3(k, 9, 9, 9) % 3 == 0) continue;
        fill_rect(img, x, y, x + 2, y + 2, hash3(k, 7, 7, 7) % 2 ? hex(0xffd870) : hex(0xf0a040));
    }
    glow(img, 206, 40, 16, rgb(255, 230, 190), 0.25, 2);
}

void room(Image& img) {
    // Wallpaper in the dark: faint stripes and small flowers, lit a little from the window.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (x >= WX0 && x <= WX1 && y >= WY0 && y <= WY1) continue;
            double near = std::exp(-std::max(0.0, hyp(x - 160, y - 86) - 80) / 70.0);
            bool stripe = (x / 4) % 6 == 0;
            bool flower = ((x + (y / 16) * 8) % 16 == 8) && (y % 16 == 8);
            V3 c = dither_ramp({hex(0x0c0810), hex(0x1a1020), hex(0x2c1a30), hex(0x44283e)},
                               near * 0.9 + (stripe ? 0.12 : 0) + (flower ? 0.2 : 0), x, y);
            img.at(x, y) = c;
        }
    // Window frame with the cross bar.
    const Ramp wood = {hex(0x1c0e08), hex(0x3a2010), hex(0x5a3418), hex(0x8a5a30)};
    Layer l(W, H);
    auto bar = [&](int x0, int y0, int x1, int y1, bool vertical) {
        l.poly_ramp({{double(x0), double(y0)},
                     {double(x1 + 1), double(y0)},
                     {double(x1 + 1), double(y1 + 1)},
                     {double(x0), double(y1 + 1)}},
                    wood, vertical ? Pt{double(x1 + 1), 0} : Pt{0, double(y1 + 1)},
                    vertical ? Pt{double(x0), 0} : Pt{0, double(y0)});
    };
    bar(WX0 - 8, WY0 - 8, WX1 + 8, WY0 - 1, false);
    bar(WX0 - 8, WY0, WX0 - 1, WY1, true);
    bar(WX1 + 1, WY0, WX1 + 8, WY1, true);
    bar(158, WY0, 162, WY1, true);
    bar(WX0, 84, WX1, 87, false);
    // The sill, catching the last light on its edge.
    l.poly_ramp({{WX0 - 16.0, WY1 + 1.0},
                 {WX1 + 17.0, WY1 + 1.0},
                 {WX1 + 22.0, WY1 + 9.0},
                 {WX0 - 21.0, WY1 + 9.0}},
                {hex(0x3a2010), hex(0x6a4020), hex(0xb07a48)}, {0, WY1 + 9.0}, {0, WY1 + 1.0});
    l.rect(WX0 - 21, WY1 + 10, WX1 + 22, WY1 + 14, hex(0x24140a));
    l.composite(img, 0.5);
    // Curtains hanging in folds at both sides.
    Layer c(W, H);
    const Ramp cloth = {hex(0x1a0408), hex(0x3a0a12), hex(0x62141e), hex(0x8a2430)};
    for (int side = 0; side < 2; ++side) {
        double x0 = side == 0 ? 40 : 238, x1 = side == 0 ? 88 : 286;
        c.poly({{x0, 0}, {x1, 0}, {x1 - (side == 0 ? 8 : -8) * 1.0, 190}, {x0, 190}},
               [&](int x, int y) {
                   double fold = std::sin((x - x0) * 0.42 + y * 0.01) * 0.5 + 0.5;
                   double lit = side == 0 ? (x - x0) / (x1 - x0) : (x1 - x) / (x1 - x0);
                   return dither_ramp(cloth, fold * 0.6 + lit * 0.5 - y / 400.0, x, y);
               });
    }
    c.rect(30, 0, 296, 5, hex(0x3a2a1a));
    c.composite(img, 0.4);
}

void cat_and_plant(Image& img) {
    Layer cat(W, H);
    const V3 fur = hex(0x120c14);
    // Body as a pear, head, ears; the tail hangs over the sill's edge.
    cat.poly(ellipse_poly(184, 132, 17, 19), fur);
    cat.poly(ellipse_poly(184, 146, 20, 8), fur);
    cat.poly(ellipse_poly(185, 106, 11.5, 10.5), fur);
    cat.poly({{175, 102}, {176, 88}, {183, 98}}, fur);
    cat.poly({{187, 98}, {195, 88}, {195, 103}}, fur);
    for (double t = 0; t < 1; t += 0.01) {
        double x = 202 + t * 12 - t * t * 6, y = 148 + t * 26;
        for (int k = -2; k <= 2; ++k) cat.put(int(x) + k, int(y), fur);
    }
    // Rim light: fur edges facing the window glow amber.
    Layer rim(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!cat.has(x, y)) continue;
            bool edge = !cat.has(x, y - 1) || !cat.has(x - 1, y) || !cat.has(x + 1, y);
            if (edge && y < 150) rim.put(x, y, y < 110 ? hex(0xf0a070) : hex(0xa05050));
        }
    cat.composite(img, 1.0);
    rim.composite(img, 1.0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (cat.has(x, y) && !rim.has(x, y)) img.at(x, y) = fur;
    // A potted geranium at the left of the sill.
    Layer p(W, H);
    p.poly_ramp({{96, 132}, {118, 132}, {115, 151}, {99, 151}},
                {hex(0x4a1c0c), hex(0x8a3a1c), hex(0xc06030)}, {118, 0}, {96, 0});
    p.rect(94, 129, 120, 132, hex(0x9a4a22));
    for (int k = 0; k < 9; ++k) {
        double a = -kPi / 2 + (k - 4) * 0.32;
        double lx = 107 + std::cos(a) * 12, ly = 126 + std::sin(a) * 10;
        p.blob(lx, ly, 5, 3.5, {hex(0x0a2010), hex(0x1c4420), hex(0x3a6a2a)}, a);
    }
    for (int k = 0; k < 4; ++k)
        p.blob(100 + k * 5, 110 + (k % 2) * 4, 2.6, 2.6,
               {hex(0x6a0a10), hex(0xc02030), hex(0xff6070)});
    p.composite(img, 0.35);
}

}  // namespace

Picture make_macska() {
    Image img(W, H);
    outside(img);
    room(img);
    cat_and_plant(img);
    Quant q;
    q.dither = Dither::None;
    return quantize(img, q);
}

}  // namespace picgen
