// The editorial office at night: two desks with glowing monitors (the magazine's own menu on
// one, a paint program on the other), posters, shelves of floppies, the desk lamp, a printer,
// and the town beyond the window. One of us is still typing.
#include "gfx/crt.h"
#include "gfx/gfx.h"
#include "gfx/pixel.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480, WALL = 292;

Image menu_screen() {
    // The magazine's menu in miniature: sky band with the name, the panel, the buttons.
    Image s(150, 112, hex(0x0a0e2a));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 150; ++x) s.at(x, y) = mix(hex(0x10083a), hex(0x3a1860), y / 16.0);
    draw_text(s, 8, 5, "GLIMMERWICK", hex(0xc8d8ff), 1, 7, true);
    for (int x = 0; x < 150; ++x) s.at(x, 16) = hex(0x9aa8d8);
    for (int y = 17; y < 112; ++y)
        for (int x = 0; x < 150; ++x)
            if (x < 4 || x > 145 || y > 92) s.at(x, y) = hex(0x34406a);
    draw_text(s, 40, 21, "#13  1/5", hex(0xfcfc00));
    const char* items[] = {"Bevezet\xC5\x91", "H\xC3\xADrek", "Programoz\xC3\xA1s",
                           "J\xC3\xA1t\xC3\xA9kok", "Gal\xC3\xA9ria"};
    for (int i = 0; i < 5; ++i)
        draw_text(s, 10, 33 + i * 11, items[i], i == 2 ? hex(0xfcfc00) : hex(0xececec));
    for (int b = 0; b < 5; ++b) fill_rect(s, 6 + b * 28, 96, 28 + b * 28, 107, hex(0x5a6aa0));
    return s;
}

// A bright colour of the rainbow, for the paint program's palette strip.
V3 hue(double h) {
    h = h - std::floor(h);
    return V3(clamp01(std::fabs(h * 6 - 3) - 1), clamp01(2 - std::fabs(h * 6 - 2)),
              clamp01(2 - std::fabs(h * 6 - 4)));
}

Image paint_screen() {
    // A paint program: tool column, palette strip, a landscape being drawn.
    Image s(150, 112, hex(0x000000));
    for (int y = 0; y < 98; ++y)
        for (int x = 18; x < 150; ++x) {
            double t = y / 98.0;
            V3 c = y < 60 ? ramp({hex(0x1a2a7a), hex(0xe07050), hex(0xffd080)}, t / 0.61)
                          : mix(hex(0x2a5a2a), hex(0x102a10), (y - 60) / 38.0);
            if (y >= 44 && y < 60 && y > 60 - 16 * std::fabs(std::sin(x * 0.05))) c = hex(0x3a2a5a);
            s.at(x, y) = c;
        }
    fill_circle(s, 110, 52, 9, hex(0xfff0a0), 1, false);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 18; ++x) s.at(x, y) = hex(0xa0a0a0);
    for (int k = 0; k < 10; ++k) {
        fill_rect(s, 2 + (k % 2) * 8, 2 + (k / 2) * 10, 8 + (k % 2) * 8, 9 + (k / 2) * 10,
                  hex(0xe0e0e0));
        fill_rect(s, 4 + (k % 2) * 8, 4 + (k / 2) * 10, 6 + (k % 2) * 8, 7 + (k / 2) * 10,
                  hex(0x303030));
    }
    for (int k = 0; k < 32; ++k)
        fill_rect(s, 18 + k * 4, 100, 21 + k * 4, 111,
                  k < 24 ? hue(k / 24.0) : V3(1, 1, 1) * ((k - 24) / 7.0));
    return s;
}

void wall_and_floor(Image& img) {
    // Painted wall, dark at night, lit by the lamp on the left and the screens.
    for (int y = 0; y < WALL; ++y)
        for (int x = 0; x < W; ++x) {
            double lamp = std::exp(-hyp(x - 150, (y - 230) * 1.2) / 170.0),
                   screens = std::exp(-hyp(x - 400, y - 230) / 200.0);
            double l = 0.12 + 0.5 * lamp + 0.2 * screens + 0.04 * noise2(x * 0.1, y * 0.1, 1201);
            V3 c = dither_ramp(
                {hex(0x0e1018), hex(0x1c2030), hex(0x303448), hex(0x4a4a5a), hex(0x6a6470)}, l, x,
                y);
            img.at(x, y) = mix(c, c * V3(1.25, 1.05, 0.8), lamp);
        }
    // Carpet in perspective.
    for (int y = WALL; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double depth = (y - WALL + 30.0) / (H - WALL + 30.0);
            double l = 0.25 + 0.35 * depth +
                       0.3 * std::exp(-hyp(x - 170, (y - 330) * 1.5) / 150.0) +
                       0.08 * noise2(x * 0.5, y * 0.5, 1202);
            img.at(x, y) =
                dither_ramp({hex(0x0c0e18), hex(0x1a2030), hex(0x2a3244), hex(0x3e4658)}, l, x, y);
        }
    fill_rect(img, 0, WALL, W - 1, WALL + 3, hex(0x14161e));
}

void window_view(Image& img) {
    const int x0 = 452, x1 = 612, y0 = 40, y1 = 190;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            img.at(x, y) = dither_ramp({hex(0x040822), hex(0x0c1640), hex(0x1e2456), hex(0x3a2c5c)},
                                       (y - y0) / 150.0, x, y);
    Random rng(9);
    for (int i = 0; i < 30; ++i) {
        // One draw at a time: the order of a call's arguments is the compiler's choice.
        V3 c = rng.real() < 0.3 ? hex(0xffffff) : hex(0xa0a8d0);
        int y = rng.between(y0, y0 + 70), x = rng.between(x0, x1);
        img.set(x, y, c);
    }
    fill_circle(img, 582, 72, 10, hex(0xf8f2dc), 1, false);
    for (int b = 0; b < 8; ++b) {
        int bx = x0 + b * 21 - 3, top = y1 - 28 - int(hash3(b, 4, 4, 4) % 60);
        fill_rect(img, bx, top, bx + 19, y1, hex(0x0a0c1a));
        for (int wy = top + 4; wy < y1 - 3; wy += 6)
            for (int wx = bx + 3; wx < bx + 17; wx += 5)
                if (hash3(wx, wy, 3, 3) % 4 == 0)
                    fill_rect(img, wx, wy, wx + 1, wy + 2, hex(0xffd070));
    }
    const V3 fr = hex(0x2a2a34);
    fill_rect(img, x0 - 6, y0 - 6, x1 + 6, y0 - 1, fr);
    fill_rect(img, x0 - 6, y1 + 1, x1 + 6, y1 + 8, hex(0x4a4a56));
    fill_rect(img, x0 - 6, y0, x0 - 1, y1, fr);
    fill_rect(img, x1 + 1, y0, x1 + 6, y1, fr);
    fill_rect(img, 530, y0, 533, y1, fr);
    // Blinds half drawn.
    for (int y = y0; y < y0 + 44; y += 4) fill_rect(img, x0, y, x1, y + 2, hex(0x5a5a68));
}

void posters(Image& img) {
    // The last issue's poster, the party poster, a calendar, a shelf with boxes and binders.
    fill_rect(img, 30, 40, 150, 130, hex(0x0c0a24));
    for (int y = 40; y < 130; ++y)
        for (int x = 30; x < 150; ++x)
            img.at(x, y) = mix(hex(0x1a0c40), hex(0x4a1a5a), (y - 40) / 90.0);
    draw_text(img, 36, 52, "GLIMMERWICK", hex(0xd0e0ff), 1, 7, true);
    draw_text(img, 72, 72, "#12", hex(0xffd060), 2, 6, true);
    fill_circle(img, 90, 112, 12, hex(0xff9040), 1, false);
    fill_rect(img, 30, 112, 150, 130, hex(0x100828));
    draw_text(img, 40, 120, "1993 DECEMBER", hex(0x9090c0));
    fill_rect(img, 170, 50, 260, 140, hex(0x000000));
    for (int y = 0; y < 30; ++y)
        for (int x = 170; x < 260; ++x)
            img.at(x, 110 + y) = hue(y / 40.0) * (1 - std::fabs(y - 15) / 18.0);
    draw_text(img, 180, 60, "BITV\xC3\x81R", hex(0xffa030), 2, 6, true);
    draw_text(img, 184, 80, "PARTY '93", hex(0x80b0ff));
    fill_rect(img, 290, 60, 350, 128, hex(0xe8e4d8));
    fill_rect(img, 290, 60, 350, 74, hex(0xc02020));
    draw_text(img, 296, 64, "1994", hex(0xffffff));
    draw_text(img, 296, 78, "JAN.", hex(0x202020));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            fill_rect(img, 294 + c * 8, 90 + r * 7, 298 + c * 8, 93 + r * 7,
                      (r == 1 && c == 3) ? hex(0xc02020) : hex(0x8a8a8a));
    // Shelf with floppy boxes and manuals.
    fill_rect(img, 370, 100, 440, 104, hex(0x5a4030));
    fill_rect(img, 370, 160, 440, 164, hex(0x5a4030));
    const V3 spines[] = {hex(0x1a3a8a), hex(0x8a1a1a), hex(0x1a6a2a), hex(0xd0c0a0), hex(0x303030)};
    for (int k = 0; k < 9; ++k)
        fill_rect(img, 372 + k * 7, 70 + (k % 3) * 3, 377 + k * 7, 99, spines[k % 5]);
    for (int k = 0; k < 3; ++k) {
        fill_rect(img, 374 + k * 22, 136, 392 + k * 22, 159, hex(0x2a2a34));
        fill_rect(img, 376 + k * 22, 138, 390 + k * 22, 144,
                  k == 1 ? hex(0xe0c040) : hex(0xd8d8e0));
    }
}

void desk(Image& img, int x0, int x1, int top) {
    // A desk seen a little from above: the top, the front, two legs.
    Layer l(W, H);
    const Ramp wood = {hex(0x2a1a10), hex(0x4a3020), hex(0x6a4a30), hex(0x8a6a48)};
    l.poly_ramp({{x0 + 14.0, double(top)},
                 {x1 - 14.0, double(top)},
                 {double(x1), top + 24.0},
                 {double(x0), top + 24.0}},
                wood, {0, double(top)}, {0, top + 24.0});
    l.poly_ramp({{double(x0), top + 24.0},
                 {double(x1), top + 24.0},
                 {double(x1), top + 36.0},
                 {double(x0), top + 36.0}},
                {wood[0], wood[1]}, {0, top + 24.0}, {0, top + 36.0});
    l.rect(x0 + 4, top + 36, x0 + 14, 440, wood[0]);
    l.rect(x1 - 14, top + 36, x1 - 4, 440, wood[0]);
    l.rect(x1 - 110, top + 36, x1 - 20, top + 110, wood[1]);  // drawers
    for (int k = 0; k < 3; ++k) {
        l.rect(x1 - 108, top + 40 + k * 24, x1 - 22, top + 40 + k * 24, wood[2]);
        l.rect(x1 - 70, top + 50 + k * 24, x1 - 60, top + 52 + k * 24, hex(0xb0a070));
    }
    l.composite(img, 0.35);
}

void desk_things(Image& img) {
    // Left desk: PC with the magazine's menu, the lamp, floppies and a mug.
    fill_polygon(img, {{70, 268}, {250, 268}, {256, 300}, {64, 300}}, hex(0x8a8472));
    fill_polygon(img, {{80, 276}, {130, 276}, {130, 284}, {80, 284}}, hex(0x2a2820));
    fill_polygon(img, {{80, 288}, {130, 288}, {130, 294}, {80, 294}}, hex(0x2a2820));
    CrtStyle cs;
    cs.light = 0.8;
    cs.glow = 0.35;
    draw_crt(img, 86, 140, 162, 132, menu_screen(), cs);
    fill_polygon(img, {{92, 304}, {246, 304}, {256, 318}, {84, 318}}, hex(0x6a6658));
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 18; ++k) {
            double x = 92 + k * 8.6 - r * 2, y = 306 + r * 4;
            fill_polygon(img, {{x, y}, {x + 6.5, y}, {x + 7, y + 3}, {x + 0.5, y + 3}},
                         hex(0xb0aa98));
        }
    // The lamp: a stand, the arm, the shade, a warm pool of light.
    Layer lamp(W, H);
    lamp.rect(26, 292, 56, 298, hex(0x202024));
    lamp.tube(40, 294, 2, 50, 220, 2, {hex(0x202024), hex(0x4a4a54)});
    lamp.tube(50, 220, 2, 76, 206, 2, {hex(0x202024), hex(0x4a4a54)});
    lamp.poly({{64, 200}, {90, 206}, {96, 226}, {60, 220}}, hex(0x1a5a2a));
    lamp.composite(img, 0.35);
    glow(img, 80, 226, 150, rgb(255, 200, 120), 0.45, 2);
    fill_ellipse(img, 82, 223, 14, 4, hex(0xfff0c0), 1, false);
    for (int k = 0; k < 5; ++k)
        fill_polygon(img,
                     {{262.0 + k * 3, 296.0 - k * 4},
                      {284.0 + k * 3, 296.0 - k * 4},
                      {284.0 + k * 3, 300.0 - k * 4},
                      {262.0 + k * 3, 300.0 - k * 4}},
                     k % 2 ? hex(0x2040a0) : hex(0x202028));
    fill_polygon(img, {{20, 300}, {34, 300}, {33, 316}, {21, 316}}, hex(0xe8e8e0));
    fill_ellipse(img, 27, 300, 7, 2, hex(0x3a1a0a));

    // Right desk: a paint program, the printer with its paper, a plant.
    fill_polygon(img, {{360, 266}, {520, 266}, {526, 300}, {354, 300}}, hex(0x8a8472));
    draw_crt(img, 372, 138, 152, 130, paint_screen(), cs);
    fill_polygon(img, {{380, 304}, {516, 304}, {526, 318}, {372, 318}}, hex(0x6a6658));
    fill_polygon(img, {{540, 272}, {620, 272}, {624, 302}, {536, 302}}, hex(0x9a9482));
    fill_polygon(img, {{548, 276}, {612, 276}, {612, 282}, {548, 282}}, hex(0x2a2820));
    fill_polygon(img, {{552, 236}, {608, 236}, {608, 276}, {552, 276}}, hex(0xe8e8f0));
    for (int k = 0; k < 6; ++k)
        fill_polygon(img,
                     {{556.0, 242.0 + k * 5},
                      {596.0 - (k % 3) * 8, 242.0 + k * 5},
                      {596.0 - (k % 3) * 8, 243.0 + k * 5},
                      {556.0, 243.0 + k * 5}},
                     hex(0x5a5a6a));
    for (int k = 0; k < 8; ++k) fill_circle(img, 551, 240 + k * 5, 0.9, hex(0x8a8a9a));
    // Paper spilling down the front of the desk.
    fill_polygon(img, {{560, 302}, {604, 302}, {600, 360}, {556, 356}}, hex(0xd8d8e0));
    for (int k = 0; k < 8; ++k)
        fill_polygon(img,
                     {{562.0, 308.0 + k * 6},
                      {596.0, 308.0 + k * 6},
                      {596.0, 309.0 + k * 6},
                      {562.0, 309.0 + k * 6}},
                     hex(0x9a9aaa));
    Layer plant(W, H);
    plant.poly_ramp({{330, 252}, {350, 252}, {347, 270}, {333, 270}},
                    {hex(0x5a2a10), hex(0x9a4a20), hex(0xc06a30)}, {350, 0}, {330, 0});
    for (int k = 0; k < 7; ++k) {
        double a = -kPi / 2 + (k - 3) * 0.4;
        plant.tube(340, 252, 2.5, 340 + std::cos(a) * 22, 252 + std::sin(a) * 26, 1,
                   {hex(0x0a2a10), hex(0x1a5a20), hex(0x3a8a3a)});
    }
    plant.composite(img, 0.35);
}

void person(Image& img) {
    // One of the editors at the left keyboard, seen from behind in the chair.
    Layer p(W, H);
    p.light = normalize(V3(-0.3, -0.6, 0.7));
    const Ramp chair = {hex(0x08080c), hex(0x16161e), hex(0x262632)};
    const Ramp sweater = {hex(0x2a0a10), hex(0x5a1a24), hex(0x8a2a38), hex(0xb04a50)};
    const Ramp hair = {hex(0x0a0604), hex(0x2a1a10), hex(0x4a3020), hex(0x6a4a30)};
    p.rect(150, 420, 170, 440, chair[1]);
    p.poly({{110, 440}, {210, 440}, {200, 448}, {120, 448}}, chair[0]);
    p.blob(160, 378, 44, 18, chair);
    p.poly_ramp({{124, 300}, {196, 300}, {204, 384}, {116, 384}}, chair, {116, 0}, {204, 0});
    p.blob(160, 316, 38, 40, sweater);
    p.tube(128, 300, 10, 112, 312, 8, sweater);
    p.tube(192, 300, 10, 206, 312, 8, sweater);
    p.blob(160, 264, 20, 23, hair);
    p.blob(140, 268, 4, 6, {hex(0x6a3a2a), hex(0xb07050), hex(0xe0a880)});
    p.composite(img, 0.35);
    // Screen light on the hair's edge.
    for (int y = 240; y < 290; ++y)
        for (int x = 138; x < 184; ++x)
            if (luma(img.at(x, y)) < 0.25 && hyp(x - 160, (y - 264) * 0.87) > 18 &&
                hyp(x - 160, (y - 264) * 0.87) < 20)
                img.at(x, y) += rgb(60, 80, 140);
}

}  // namespace

Picture make_szerkesztoseg() {
    Image img(W, H);
    wall_and_floor(img);
    window_view(img);
    posters(img);
    desk(img, 40, 300, 262);
    desk(img, 320, 630, 262);
    desk_things(img);
    person(img);
    // A waste-paper basket with crumpled sheets.
    fill_polygon(img, {{290, 400}, {326, 400}, {320, 446}, {296, 446}}, hex(0x3a3a44));
    for (int k = 0; k < 3; ++k)
        fill_circle(img, 298 + k * 9, 398 - (k % 2) * 3, 5, hex(0xd8d8e0), 1, false);
    fill_circle(img, 340, 452, 5, hex(0xd8d8e0), 1, false);
    Quant q;
    q.dither = Dither::Ordered;
    q.strength = 0.4;
    return quantize(img, q);
}

}  // namespace picgen
