// Cartoon: the programmer at three in the morning. Wild hair, red eyes, a mug of coffee, the
// last slice of pizza, the clock, and a screen full of code ending in an error.
#include "gfx/gfx.h"
#include "gfx/pixel.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 320, H = 200;

void room(Image& img) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Dark wall, blue where the screen's light reaches.
            double lit = std::exp(-hyp(x - 245, y - 95) / 90.0);
            img.at(x, y) = dither_ramp({hex(0x0a0a16), hex(0x141a30), hex(0x1e2a4a), hex(0x2c3e66)},
                                       lit * 1.1, x, y);
        }
    // Window with the moon, upper left.
    fill_rect(img, 14, 10, 76, 62, hex(0x2a1c12));
    fill_rect(img, 18, 14, 72, 58, hex(0x0c1030));
    Random rng(3);
    for (int i = 0; i < 12; ++i) {
        // One draw at a time: the order of a call's arguments is the compiler's choice.
        int y = rng.between(15, 57), x = rng.between(19, 71);
        img.set(x, y, hex(0xc0c8ff));
    }
    fill_circle(img, 56, 26, 6, hex(0xf8f0d0), 1, false);
    fill_rect(img, 44, 14, 46, 58, hex(0x2a1c12));
    fill_rect(img, 18, 35, 72, 37, hex(0x2a1c12));
    // The clock says three.
    const int cx = 166, cy = 22;
    fill_circle(img, cx, cy, 15, hex(0x3a2a20), 1, false);
    fill_circle(img, cx, cy, 13, hex(0xd8d0c0), 1, false);
    for (int k = 0; k < 12; ++k) {
        double a = k * kPi / 6;
        img.set(int(cx + std::cos(a) * 11), int(cy + std::sin(a) * 11), hex(0x3a3030));
    }
    pixel_line(img, cx, cy, cx, cy - 10, hex(0x181010));
    pixel_line(img, cx, cy, cx + 7, cy, hex(0x181010));
    fill_rect(img, cx - 1, cy - 1, cx, cy, hex(0xc02020));
    draw_text(img, cx - 11, cy + 19, "3:00", hex(0xff5050));
}

void monitor(Image& img) {
    Layer l(W, H);
    const Ramp beige = {hex(0x5a5448), hex(0x8a8270), hex(0xb8ae96), hex(0xd8d0b8)};
    l.poly_ramp({{200, 52}, {306, 48}, {310, 142}, {198, 146}}, beige, {306, 0}, {198, 0});
    l.poly_ramp({{214, 146}, {296, 142}, {300, 152}, {210, 156}}, beige, {0, 142}, {0, 156});
    l.composite(img, 0.3);
    // The screen: green code, the error at the end, the cursor.
    fill_rect(img, 210, 60, 298, 130, hex(0x06100c));
    const char* lines[] = {
        "for(i=0;i<n;i",  "  if(p[i]>max", "   max=p[i];", "  }", "printf(\"%d\",", "",
        "C:\\>cc prog.c", "Error 47:",     " ; expected"};
    for (int k = 0; k < 9; ++k) {
        V3 c = k >= 7 ? hex(0xff5050) : hex(0x50ff70);
        draw_text(img, 213, 63 + k * 7, lines[k], c);
    }
    fill_rect(img, 213, 127, 217, 128, hex(0x50ff70));
    // Glass curvature: a soft highlight at the top left.
    for (int y = 60; y < 72; ++y)
        for (int x = 210; x < 240; ++x)
            img.at(x, y) += rgb(40, 60, 50) * ((72 - y) / 12.0) * ((240 - x) / 30.0) * 0.4;
    // Post-it notes on the bezel.
    fill_rect(img, 202, 54, 210, 62, hex(0xf0e060));
    fill_rect(img, 296, 132, 305, 140, hex(0xf090b0));
    glow(img, 254, 95, 80, rgb(80, 200, 120), 0.18, 2);
}

void desk(Image& img) {
    const Ramp wood = {hex(0x2a1608), hex(0x4a2a12), hex(0x6a401e), hex(0x8a5a2c)};
    for (int y = 152; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double grain = noise2(x * 0.05, y * 0.6, 501) * 0.3;
            img.at(x, y) = dither_ramp(
                wood,
                0.35 + grain + (y - 152) / 100.0 + std::exp(-hyp(x - 250, y - 150) / 60.0) * 0.3, x,
                y);
        }
    fill_rect(img, 0, 152, W - 1, 152, hex(0x9a6a3a));
    Layer l(W, H);
    // Keyboard in front of the screen.
    l.poly({{196, 166}, {298, 164}, {306, 182}, {190, 184}}, hex(0xb0a890));
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 16; ++k) {
            double x = 196 + k * 6.4 + r * 0.8 - r * 1.6, y = 168 + r * 4;
            l.rect(int(x), int(y), int(x) + 4, int(y) + 2, hex(0xd8d0b8));
        }
    // The pizza box, open, with the last slice.
    l.poly({{20, 162}, {90, 160}, {96, 186}, {14, 188}}, hex(0xc0a070));
    l.poly({{24, 164}, {86, 163}, {90, 183}, {20, 185}}, hex(0xd8bc88));
    l.poly({{40, 168}, {70, 174}, {44, 182}}, hex(0xe8b040));
    l.poly({{41, 169}, {67, 174}, {45, 180}}, hex(0xd84020));
    for (int k = 0; k < 4; ++k)
        l.blob(48 + k * 5, 175 - (k % 2) * 2, 1.5, 1.5, {hex(0x601010), hex(0xa02020)});
    for (int k = 0; k < 5; ++k) l.put(60 + k * 5, 166 + (k % 2) * 12, hex(0x8a6a3a));
    // Cola cans and scattered floppies.
    for (int k = 0; k < 3; ++k) {
        double x = 110 + k * 11, y = 172 - (k == 2 ? 14 : 0);
        l.tube(x, y - 12, 4.5, x, y, 4.5, {hex(0x5a0808), hex(0xb01818), hex(0xff5050)});
        l.rect(int(x) - 3, int(y) - 8, int(x) + 3, int(y) - 6, hex(0xf0f0f0));
    }
    l.poly({{140, 186}, {158, 183}, {161, 199}, {142, 200}}, hex(0x202028));
    l.rect(146, 186, 154, 190, hex(0xb8b8c0));
    l.poly({{158, 176}, {176, 178}, {174, 195}, {156, 193}}, hex(0x2040a0));
    l.rect(161, 179, 170, 183, hex(0xe0e0e8));
    l.composite(img, 0.35);
}

void programmer(Image& img) {
    Layer b(W, H);
    b.light = normalize(V3(0.85, -0.2, 0.5));  // lit by the screen on his right
    const Ramp skin = {hex(0x2a1a28), hex(0x6a4a58), hex(0xa88088), hex(0xd8c0d0), hex(0xf0f0ff)};
    const Ramp shirt = {hex(0x0a1a10), hex(0x1a3a22), hex(0x2e5a36), hex(0x4a8a50)};
    const Ramp hair = {hex(0x140a06), hex(0x2e1a0e), hex(0x5a3a1e), hex(0x8a6038)};
    // Shoulders and the T-shirt.
    b.poly_ramp({{56, 200}, {62, 138}, {92, 124}, {140, 124}, {166, 140}, {172, 200}}, shirt,
                {60, 0}, {170, 0});
    // Head, ears, hair standing in all directions.
    b.blob(112, 84, 34, 36, skin);
    b.blob(78, 90, 6, 9, skin);
    b.blob(146, 90, 6, 9, skin);
    Poly spikes;
    for (int k = 0; k <= 16; ++k) {
        double a = kPi + k * kPi / 16;
        double r = k % 2 ? 30 : 46 + 6 * std::sin(k * 2.3);
        spikes.push_back({112 + std::cos(a) * r * 1.25, 72 + std::sin(a) * r});
    }
    spikes.push_back({150, 80});
    spikes.push_back({74, 80});
    b.poly(spikes, [&](int x, int y) {
        return dither_ramp(hair, 0.35 + (x - 80) / 110.0 - (y - 40) / 140.0, x, y);
    });
    b.composite(img, 0.3);
    // Stubble on the jaw.
    Random rng(4);
    for (int k = 0; k < 120; ++k) {
        double a = rng.real() * kPi, r = 22 + rng.real() * 12;
        int x = int(112 + std::cos(a) * r * 0.95), y = int(90 + std::sin(a) * r * 0.9);
        if (y > 96) img.set(x, y, hex(0x3a2a36));
    }
    // Tired eyes: dark bags, bloodshot whites, pupils on the screen, heavy lids.
    for (int e = 0; e < 2; ++e) {
        double ex = e ? 126 : 98, ey = 80;
        fill_ellipse(img, ex, ey + 6, 11, 6, hex(0x3a2040), 1, false);
        fill_ellipse(img, ex, ey, 10, 8, hex(0xf0e8e8), 1, false);
        for (int v = 0; v < 4; ++v)
            pixel_line(img, int(ex - 9 + v * (e ? 1 : 0)), int(ey - 2 + v * 2), int(ex - 4),
                       int(ey + v - 1), hex(0xd02828));
        fill_rect(img, int(ex + 3), int(ey - 1), int(ex + 6), int(ey + 3), hex(0x2a4a8a));
        fill_rect(img, int(ex + 4), int(ey), int(ex + 5), int(ey + 2), hex(0x000000));
        for (int x = int(ex - 11); x <= int(ex + 11); ++x)
            for (int y = int(ey - 9); y <= int(ey - 3); ++y)
                if (std::pow((x - ex) / 10.0, 2) + std::pow((y - ey) / 8.0, 2) <= 1.05)
                    img.set(x, y, hex(0x8a6070));
        pixel_line(img, int(ex - 10), int(ey - 3), int(ex + 10), int(ey - 2), hex(0x2a1a28));
    }
    // Nose and a crooked, hopeful grin.
    Layer n(W, H);
    n.light = normalize(V3(0.85, -0.2, 0.5));
    n.blob(114, 95, 9, 8, skin);
    n.composite(img, 0.3);
    for (int x = 100; x <= 130; ++x) {
        int y = int(108 + 0.012 * (x - 116) * (x - 116) - (x - 100) * 0.12);
        img.set(x, y, hex(0x3a1020));
        img.set(x, y + 1, hex(0x6a2a38));
    }
    fill_rect(img, 110, 108, 113, 110, hex(0xf0f0e0));
    // The T-shirt print.
    draw_text(img, 98, 134, "C:\\>_", hex(0x60ff80));
    // His hand and the huge mug, steaming.
    Layer m(W, H);
    m.light = normalize(V3(0.85, -0.2, 0.5));
    m.tube(70, 200, 9, 60, 150, 8, shirt);
    m.tube(60, 150, 8, 62, 136, 7, skin);
    m.poly_ramp({{36, 124}, {64, 124}, {62, 156}, {38, 156}},
                {hex(0x5a5a6a), hex(0xa0a0b0), hex(0xe0e0ec), hex(0xffffff)}, {38, 0}, {64, 0});
    m.rect(38, 124, 62, 127, hex(0x2a140a));
    m.tube(36, 130, 2.5, 28, 138, 2.5, {hex(0x5a5a6a), hex(0xa0a0b0), hex(0xe0e0ec)});
    m.tube(28, 138, 2.5, 36, 148, 2.5, {hex(0x5a5a6a), hex(0xa0a0b0), hex(0xe0e0ec)});
    m.blob(62, 138, 8, 7, skin);
    m.composite(img, 0.3);
    draw_text(img, 42, 136, "I", hex(0xc02020));
    fill_rect(img, 48, 137, 50, 139, hex(0xc02020));
    draw_text(img, 52, 136, "C", hex(0xc02020));
    for (int s = 0; s < 3; ++s)
        for (int y = 96; y < 121; ++y) {
            int x = 42 + s * 8 + int(std::lround(2.5 * std::sin(y * 0.35 + s)));
            img.blend(x, y, hex(0xc0c8e0), 0.55 * (y - 96) / 25.0);
        }
    // Thought bubble.
    Layer t(W, H);
    t.poly(ellipse_poly(250, 21, 62, 16), hex(0xf4f4f8));
    t.poly(ellipse_poly(194, 43, 5, 4), hex(0xf4f4f8));
    t.poly(ellipse_poly(181, 52, 3, 2.5), hex(0xf4f4f8));
    const V3 ink = hex(0x202030);
    t.composite(img, 0.3, &ink);
    draw_text(img, 200, 14, "M\xC3\x81R CSAK EGY", hex(0x202030));
    draw_text(img, 212, 23, "BUG VAN...", hex(0xc02020));
}

}  // namespace

Picture make_programozo() {
    Image img(W, H);
    room(img);
    monitor(img);
    programmer(img);
    desk(img);
    Quant q;
    q.dither = Dither::None;
    return quantize(img, q);
}

}  // namespace picgen
