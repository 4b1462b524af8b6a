// Night on the bulletin boards: a dark room, the PC's screen showing the BBS menu, the
// external modem's lamps burning red and green, the telephone, the town beyond the window.
#include "gfx/crt.h"
#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 348;

Image bbs_screen() {
    // 28 x 15 characters of a BBS main menu in ANSI colours.
    Image s(170, 124, rgb(0, 0, 0));
    const V3 cyan = rgb(85, 255, 255), mag = rgb(255, 85, 255), yel = rgb(255, 255, 85),
             wht = rgb(240, 240, 240), grey = rgb(170, 170, 170), grn = rgb(85, 255, 85),
             blu = rgb(85, 85, 255);
    for (int x = 0; x < 170; ++x)
        for (int y = 2; y < 14; ++y) s.at(x, y) = y < 8 ? rgb(0, 0, 170) : rgb(0, 0, 110);
    draw_text(s, 4, 4, "GLIMMER BBS", yel, 1, 6, true);
    draw_text(s, 94, 4, "NODE 1", wht);
    draw_text(s, 2, 18, "CONNECT 14400/ARQ", grn);
    draw_text(s, 2, 27, "Szia, ZOLI! 3. h\xC3\xADv\xC3\xA1s", grey);
    const char* items[][2] = {{"F", "F\xC3\xA1jlok"},
                              {"U", "\xC3\x9Czenetek"},
                              {"J", "J\xC3\xA1t\xC3\xA9kok"},
                              {"C", "Chat a sysoppal"},
                              {"K", "Kil\xC3\xA9p\xC3\xA9s"}};
    for (int i = 0; i < 5; ++i) {
        int y = 40 + i * 10;
        draw_text(s, 6, y, "[", blu);
        draw_text(s, 12, y, items[i][0], cyan, 1, 6, true);
        draw_text(s, 19, y, "]", blu);
        draw_text(s, 28, y, items[i][1], i == 1 ? mag : wht);
    }
    draw_text(s, 2, 94, "Id\xC5\x91: 47 perc", grey);
    draw_text(s, 2, 106, "Parancs:", yel);
    for (int y = 106; y < 113; ++y) s.at(56, y) = s.at(57, y) = wht;
    return s;
}

void window_view(Image& img) {
    const int x0 = 24, x1 = 168, y0 = 24, y1 = 168;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            img.at(x, y) = mix(hex(0x060a1e), hex(0x1a2244), (y - y0) / double(y1 - y0));
    Random rng(56);
    for (int i = 0; i < 25; ++i) {
        // One draw at a time: the order of a call's arguments is the compiler's choice.
        int y = rng.between(y0, y0 + 70), x = rng.between(x0, x1);
        img.set(x, y, rgb(180, 190, 230));
    }
    fill_circle(img, 64, 52, 9, hex(0xf4f0dc));
    glow(img, 64, 52, 30, rgb(150, 160, 200), 0.25, 2);
    // Block houses with a scatter of lit windows.
    for (int b = 0; b < 6; ++b) {
        int bx = x0 + b * 25 - 4, top = y1 - 40 - int(hash3(b, 1, 1, 5) % 50);
        fill_rect(img, bx, top, bx + 22, y1, hex(0x0c0e18));
        for (int wy = top + 4; wy < y1 - 3; wy += 6)
            for (int wx = bx + 3; wx < bx + 20; wx += 5)
                if (hash3(wx, wy, b, 6) % 5 == 0)
                    fill_rect(img, wx, wy, wx + 2, wy + 2,
                              hash3(wx, wy, 1, 7) % 3 ? hex(0xffd070) : hex(0x80a0ff));
    }
    // Frame and cross bars.
    const V3 fr = hex(0x1c1a20);
    fill_rect(img, x0 - 6, y0 - 6, x1 + 6, y0 - 1, fr);
    fill_rect(img, x0 - 6, y1 + 1, x1 + 6, y1 + 8, hex(0x2a2630));
    fill_rect(img, x0 - 6, y0, x0 - 1, y1, fr);
    fill_rect(img, x1 + 1, y0, x1 + 6, y1, fr);
    fill_rect(img, 94, y0, 98, y1, fr);
    fill_rect(img, x0, 94, x1, 97, fr);
}

}  // namespace

Picture make_modemezes() {
    Image img(W, H);
    // The wall, lit by the screen.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double lit = std::exp(-hyp(x - 320, (y - 120) * 1.3) / 170.0);
            img.at(x, y) = mix(hex(0x07080e), hex(0x1a2a44), lit) +
                           V3(0.01, 0.01, 0.02) * noise2(x * 0.3, y * 0.3, 801);
        }
    window_view(img);
    // Desk top and its edge.
    fill_polygon(img, {{0, 246}, {640, 246}, {640, 348}, {0, 348}}, [](int x, int y) {
        double lit = std::exp(-hyp(x - 320, (y - 246) * 2) / 200.0);
        double grain = noise2(x * 0.02, y * 0.4, 802) * 0.06;
        return mix(hex(0x120a06), hex(0x5a3a22), clamp01(lit + grain));
    });
    fill_polygon(img, {{0, 244}, {640, 244}, {640, 247}, {0, 247}}, hex(0x6a4a30));
    // The PC: desktop case with drive slots, the monitor on top.
    fill_polygon(img, {{180, 200}, {460, 200}, {466, 246}, {174, 246}}, [](int x, int y) {
        return mix(hex(0x8a8270), hex(0x4a4438),
                   clamp01((y - 200) / 46.0 * 0.7 + (x - 180) / 600.0));
    });
    fill_polygon(img, {{188, 210}, {260, 210}, {260, 222}, {188, 222}}, hex(0x26241e));
    fill_polygon(img, {{188, 226}, {260, 226}, {260, 236}, {188, 236}}, hex(0x26241e));
    fill_polygon(img, {{196, 215}, {236, 215}, {236, 217}, {196, 217}}, hex(0x0c0c0a));
    fill_polygon(img, {{196, 230}, {236, 230}, {236, 232}, {196, 232}}, hex(0x0c0c0a));
    fill_circle(img, 420, 232, 2.2, rgb(255, 60, 40));
    glow(img, 420, 232, 8, rgb(255, 60, 40), 0.5, 2);
    fill_circle(img, 432, 232, 2.2, rgb(80, 255, 100));
    draw_text(img, 300, 214, "486DX-33", hex(0x2a261e));
    CrtStyle cs;
    cs.light = 0.55;
    cs.glow = 0.4;
    draw_crt(img, 214, 30, 212, 172, bbs_screen(), cs);

    // The keyboard, seen from above at a slant.
    fill_polygon(img, {{196, 262}, {444, 262}, {456, 300}, {184, 300}}, hex(0x4a4638));
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 22; ++k) {
            double t = r / 5.0;
            double lx = lerp(200, 190, t) + k * lerp(10.8, 11.8, t), ly = 265 + r * 7;
            fill_polygon(img, {{lx, ly}, {lx + 8.5, ly}, {lx + 9, ly + 5}, {lx + 0.5, ly + 5}},
                         mix(hex(0x8a8474), hex(0x5a5648), t));
        }

    // The external modem and its lamps.
    fill_polygon(img, {{466, 218}, {606, 218}, {612, 244}, {460, 244}}, [](int x, int y) {
        return mix(hex(0x3a3a40), hex(0x18181c), clamp01((y - 218) / 26.0 + (x - 460) / 900.0));
    });
    fill_polygon(img, {{466, 218}, {606, 218}, {607, 221}, {465, 221}}, hex(0x5a5a64));
    draw_text(img, 472, 224, "GLIMMODEM 14400", hex(0x9a9aa8));
    // Lamps HS AA CD OH RD SD TR MR, as the modem has them.
    const bool on[] = {true, false, true, true, true, false, true, true};
    for (int i = 0; i < 8; ++i) {
        double lx = 474 + i * 17, ly = 238;
        V3 c = i == 3 || i == 6 ? rgb(80, 255, 90) : rgb(255, 50, 40);
        fill_circle(img, lx, ly, 2.3, on[i] ? c : c * 0.25);
        if (on[i]) glow(img, lx, ly, 9, c, 0.55, 2);
    }
    // The telephone: body, handset in its cradle, the keypad.
    fill_polygon(img, {{498, 166}, {600, 166}, {616, 214}, {484, 214}}, [](int x, int y) {
        return mix(hex(0x6a6252), hex(0x2c281e),
                   clamp01((y - 166) / 48.0 * 0.8 + (x - 484) / 400.0));
    });
    // The handset lying across the cradle: a grip with an ear and a mouth piece.
    fill_polygon(img, {{500, 150}, {598, 150}, {598, 158}, {500, 158}}, hex(0x3a3428));
    fill_ellipse(img, 496, 156, 16, 10, hex(0x3a3428));
    fill_ellipse(img, 602, 156, 16, 10, hex(0x3a3428));
    fill_polygon(img, {{500, 150}, {598, 150}, {598, 152}, {500, 152}}, hex(0x6a6050));
    fill_ellipse(img, 492, 152, 9, 4, hex(0x5a5244));
    fill_ellipse(img, 606, 152, 9, 4, hex(0x5a5244));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            fill_polygon(img,
                         {{530.0 + c * 13, 174.0 + r * 9},
                          {540.0 + c * 13, 174.0 + r * 9},
                          {540.0 + c * 13, 180.0 + r * 9},
                          {530.0 + c * 13, 180.0 + r * 9}},
                         hex(0xa8a090));
    // Curly cord from the handset, and the line to the modem.
    for (double t = 0; t < 1; t += 0.002) {
        double x = 612 + t * 20, y = 170 + t * 60 + 4 * std::sin(t * 90);
        img.blend(int(x), int(y), hex(0x4a4434), 0.9);
    }
    for (double t = 0; t < 1; t += 0.002) {
        double x = lerp(606, 630, t), y = 236 + 18 * std::sin(t * kPi);
        img.blend(int(x), int(y), hex(0x1a1a1c), 1);
    }
    // A notepad with numbers, a mug, floppies.
    fill_polygon(img, {{60, 262}, {150, 258}, {158, 318}, {64, 324}}, hex(0xd8d0b0));
    draw_text(img, 72, 268, "BBS:", hex(0x2030a0));
    draw_text(img, 72, 280, "GLIMMER", hex(0x303030));
    draw_text(img, 72, 290, "06-1-234", hex(0x303030));
    draw_text(img, 72, 302, "(23-07h)", hex(0xa02020));
    fill_polygon(img, {{490, 262}, {518, 262}, {516, 300}, {492, 300}}, hex(0x8a2a24));
    fill_ellipse(img, 504, 262, 14, 4, hex(0x200806));
    fill_polygon(img, {{320, 306}, {356, 302}, {360, 338}, {324, 342}}, hex(0x1a1a20));
    fill_polygon(img, {{330, 306}, {350, 304}, {351, 316}, {331, 318}}, hex(0xa8a8b0));
    fill_polygon(img, {{370, 310}, {404, 314}, {400, 346}, {366, 342}}, hex(0x2040a0));
    fill_polygon(img, {{376, 313}, {396, 315}, {395, 326}, {375, 324}}, hex(0xd8d8e0));

    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.75;
    return quantize(img, q);
}

}  // namespace picgen
