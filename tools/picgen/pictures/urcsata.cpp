// Space battle in VGA pixel art: a battle cruiser firing over a blue planet, fighters
// trading laser fire, and a raider blowing up in a ball of fire.
#include "gfx/gfx.h"
#include "gfx/pixel.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 320, H = 200;

void backdrop(Image& img) {
    Random rng(2001);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // A faint violet nebula across the upper left.
            double n = fbm2(x * 0.012, y * 0.016, 5, 301) + 0.35 - hyp(x - 90, y - 60) / 260.0;
            img.at(x, y) = dither_ramp(
                {hex(0x04040c), hex(0x0c0a22), hex(0x1c1240), hex(0x34185a), hex(0x5a2a72)},
                n * 1.4, x, y);
        }
    for (int i = 0; i < 260; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(0, H - 1);
        double b = rng.real();
        img.at(x, y) = b > 0.9 ? hex(0xffffff) : b > 0.6 ? hex(0xa8b0d0) : hex(0x5a6080);
        if (b > 0.97) {
            img.set(x + 1, y, hex(0x8088b0));
            img.set(x - 1, y, hex(0x8088b0));
            img.set(x, y + 1, hex(0x8088b0));
            img.set(x, y - 1, hex(0x8088b0));
        }
    }
    // The planet in the lower right, lit from the upper left, with its air glowing on the rim.
    const double cx = 268, cy = 250, r = 130;
    const Ramp sea = {hex(0x040a20), hex(0x0a1c4a), hex(0x143a7a), hex(0x2a64a8), hex(0x5a9ad0)};
    const Ramp land = {hex(0x0a160a), hex(0x1c3a18), hex(0x3a6a2a), hex(0x7a9a4a), hex(0xb8c080)};
    for (int y = 100; y < H; ++y)
        for (int x = 120; x < W; ++x) {
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r, d2 = dx * dx + dy * dy;
            if (d2 > 1.06) continue;
            if (d2 > 1) {
                img.at(x, y) = dither_ramp({img.at(x, y), hex(0x3060c0), hex(0x80c0ff)},
                                           (1.06 - d2) / 0.06 * 0.8, x, y);
                continue;
            }
            double nz = std::sqrt(1 - d2);
            double lit = clamp01(-0.65 * dx - 0.55 * dy + 0.5 * nz);
            double u = dx / (nz + 0.6), v = dy / (nz + 0.6);
            bool is_land = fbm2(u * 3 + 5, v * 3 + 2, 5, 302) > 0.12;
            double cloud = fbm2(u * 5, v * 9, 4, 303);
            V3 c = dither_ramp(is_land ? land : sea, lit, x, y);
            if (cloud > 0.25)
                c = dither_ramp({hex(0x20283c), hex(0x6a7490), hex(0xc8d0e0), hex(0xffffff)},
                                lit * (cloud > 0.35 ? 1.0 : 0.8), x, y);
            if (d2 > 0.9) c = mix(c, hex(0x4a8ae0), (d2 - 0.9) * 4 * lit);
            img.at(x, y) = c;
        }
}

void cruiser(Layer& l) {
    // A long wedge seen from above and a little in front: the lit upper deck and the shaded
    // flank meet along a spine running from the stern to the nose.
    const Ramp deck = {hex(0x3a3c4a), hex(0x5a5e70), hex(0x8a90a4), hex(0xc0c6d4), hex(0xe8ecf4)};
    const Ramp flank = {hex(0x14161e), hex(0x22242e), hex(0x34384a)};
    const Pt top{22, 14}, spine{24, 34}, bottom{22, 56}, nose{176, 80};
    l.poly_ramp({top, nose, spine}, deck, {40, 50}, {60, 12});
    l.poly_ramp({spine, nose, bottom}, flank, {40, 60}, {40, 36});
    // Panel seams along the deck and a trench across it.
    for (int k = 1; k < 5; ++k) {
        double t = k / 5.0;
        Pt a{lerp(spine.first, top.first, t), lerp(spine.second, top.second, t)};
        for (double u = 0.05; u < 0.95; u += 0.004)
            l.put(int(lerp(a.first, nose.first, u)), int(lerp(a.second, nose.second, u)), deck[1]);
    }
    for (int k = 0; k < 14; ++k) l.put(96 + k / 3, 44 + k, deck[0]);
    // Bridge tower at the stern, with its windows lit.
    l.poly_ramp({{30, 16}, {62, 16}, {66, 28}, {34, 30}}, deck, {30, 30}, {62, 16});
    l.poly_ramp({{38, 6}, {56, 6}, {58, 16}, {40, 16}}, deck, {38, 16}, {56, 6});
    l.poly({{34, 30}, {66, 28}, {66, 32}, {35, 34}}, flank[2]);
    l.poly({{40, 16}, {58, 16}, {58, 18}, {40, 18}}, flank[1]);
    for (int k = 0; k < 7; ++k) l.put(41 + k * 2, 11, hex(0xfff0a0));
    for (int k = 0; k < 8; ++k) l.put(37 + k * 3, 31 - k / 4, hex(0xffe080));
    // Lights along the flank.
    for (int k = 0; k < 16; ++k)
        l.put(34 + k * 8, 52 + k * 1.6, k % 4 ? hex(0xffe080) : hex(0x80c0ff));
    // The stern face and its three engines.
    l.poly({{14, 16}, {22, 14}, {22, 56}, {14, 54}}, flank[2]);
    for (int k = 0; k < 3; ++k)
        l.blob(15, 22 + k * 13, 3.5, 5,
               {hex(0x2050c0), hex(0x60a0ff), hex(0xd0f0ff), hex(0xffffff)}, 0, 0.6);
    // Gun turrets on the deck, barrels towards the enemy.
    for (int k = 0; k < 4; ++k) {
        double x = 84 + k * 18, y = 34 + k * 8.5;
        l.blob(x, y, 3.5, 2.4, {hex(0x202430), hex(0x4a4e60), hex(0x9aa0b4)});
        l.tube(x, y, 0.9, x + 7, y + 1.5, 0.7, {hex(0x6a6e80), hex(0xd0d4e0)});
    }
}

void fighter(Layer& l, double x, double y, double ang, bool enemy) {
    // A delta with a cockpit and a hot engine, pointing along ang.
    const Ramp hull = enemy ? Ramp{hex(0x4a1008), hex(0x9a2a10), hex(0xe06030), hex(0xffb080)}
                            : Ramp{hex(0x404a5a), hex(0x8090a8), hex(0xd0d8e8), hex(0xffffff)};
    double c = std::cos(ang), s = std::sin(ang);
    auto P = [&](double u, double v) { return Pt{x + u * c - v * s, y + u * s + v * c}; };
    l.poly_ramp({P(9, 0), P(-6, -7), P(-3, 0), P(-6, 7)}, hull, P(-6, 7), P(-6, -7));
    l.poly({P(4, -1), P(1, -2), P(1, 2), P(4, 1)}, enemy ? hex(0xffe040) : hex(0x60d0ff));
    Pt e = P(-5, 0);
    l.blob(e.first, e.second, 1.8, 1.8, {hex(0xff8020), hex(0xffe080), hex(0xffffff)}, 0, 0.7);
}

void laser(Image& img, double x0, double y0, double x1, double y1, V3 core, V3 halo) {
    for (double t = 0; t <= 1; t += 0.004) {
        double x = lerp(x0, x1, t), y = lerp(y0, y1, t);
        img.set(int(x), int(y), core);
        img.blend(int(x), int(y) + 1, halo, 0.7);
        img.blend(int(x), int(y) - 1, halo, 0.4);
    }
}

void explosion(Image& img, double cx, double cy) {
    const Ramp fire = {hex(0x400800), hex(0x9a1c00), hex(0xe05010),
                       hex(0xffa030), hex(0xfff080), hex(0xffffff)};
    glow(img, cx, cy, 34, rgb(255, 140, 40), 0.6, 2);
    for (int y = int(cy) - 20; y <= int(cy) + 20; ++y)
        for (int x = int(cx) - 20; x <= int(cx) + 20; ++x) {
            double d = hyp(x + 0.5 - cx, y + 0.5 - cy);
            double edge = 15 + 4 * noise2(std::atan2(y - cy, x - cx) * 2.5, 1, 311) +
                          2 * noise2(x * 0.3, y * 0.3, 312);
            if (d > edge) continue;
            double heat = 1.05 - d / edge + 0.25 * noise2(x * 0.25, y * 0.25, 313);
            img.set(x, y, dither_ramp(fire, heat, x, y));
        }
    // Debris flung out, with spark trails.
    Random rng(77);
    for (int k = 0; k < 14; ++k) {
        double a = rng.real() * 2 * kPi, r = 18 + rng.real() * 22;
        double ex = cx + std::cos(a) * r, ey = cy + std::sin(a) * r;
        for (double t = 0.6; t <= 1; t += 0.02)
            img.set(int(cx + std::cos(a) * r * t), int(cy + std::sin(a) * r * t),
                    t > 0.9 ? hex(0xffe080) : hex(0xc04010));
        img.set(int(ex), int(ey), hex(0xffffff));
        if (k % 3 == 0) fill_rect(img, int(ex), int(ey), int(ex) + 1, int(ey) + 1, hex(0x5a5a64));
    }
}

}  // namespace

Picture make_urcsata() {
    Image img(W, H);
    backdrop(img);
    Layer ship(W, H);
    cruiser(ship);
    ship.composite(img, 0.35);
    // Broadsides from the cruiser's turrets towards the raiders.
    for (int k = 0; k < 3; ++k) glow(img, 13, 22 + k * 13, 14, rgb(80, 140, 255), 0.5, 2);
    laser(img, 91, 36, 200, 70, hex(0xffe0e0), hex(0xff2020));
    laser(img, 109, 44, 250, 116, hex(0xffe0e0), hex(0xff2020));
    laser(img, 127, 53, 300, 90, hex(0xffe0e0), hex(0xff2020));
    laser(img, 250, 30, 158, 70, hex(0xe0ffe0), hex(0x20ff40));
    laser(img, 262, 36, 170, 76, hex(0xe0ffe0), hex(0x20ff40));
    explosion(img, 204, 72);
    Layer f(W, H);
    fighter(f, 252, 32, 2.75, true);
    fighter(f, 280, 64, 2.9, true);
    fighter(f, 236, 134, -2.6, true);
    fighter(f, 150, 120, -0.35, false);
    fighter(f, 132, 140, -0.3, false);
    f.composite(img, 0.3);
    // Engine trails behind our fighters.
    for (int k = 1; k < 26; ++k) {
        img.blend(144 - k, 122 + k * 0.36, hex(0x80b0ff), 0.6 - k * 0.02);
        img.blend(126 - k, 142 + k * 0.31, hex(0x80b0ff), 0.6 - k * 0.02);
    }
    Quant q;
    q.dither = Dither::None;
    return quantize(img, q);
}

}  // namespace picgen
