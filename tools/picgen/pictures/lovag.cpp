// VGA role-playing game scene: a knight raises his shield against a green dragon's fire in
// front of a castle at dusk; below, the game's stone panel with the party and the commands.
#include "gfx/gfx.h"
#include "gfx/pixel.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 320, H = 200, kSceneH = 150;

void sky_and_land(Image& img) {
    const Ramp sky = {hex(0x140f38), hex(0x221a50), hex(0x3a2064), hex(0x5c2a72),
                      hex(0x8a3a74), hex(0xc0566c), hex(0xe4805c), hex(0xf4ac64)};
    for (int y = 0; y < kSceneH; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = dither_ramp(sky, std::pow(y / 104.0, 1.2), x, y);
    Random rng(1214);
    for (int i = 0; i < 40; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(0, 45);
        img.set(x, y, rng.real() < 0.3 ? rgb(255, 255, 230) : rgb(170, 160, 210));
    }
    // A crescent moon.
    for (int y = 10; y < 40; ++y)
        for (int x = 28; x < 60; ++x) {
            double a = hyp(x - 44, y - 24), b = hyp(x - 49, y - 21);
            if (a < 10 && b > 9) img.at(x, y) = a < 9 ? rgb(250, 240, 200) : rgb(200, 180, 170);
        }
    // Long clouds lit from below.
    for (int c = 0; c < 3; ++c) {
        int cy = 52 + c * 13, cx = 60 + c * 90;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 60; x <= cx + 60; ++x) {
                double e = std::pow((x - cx) / 60.0, 2) + std::pow((y - cy) / 3.5, 2) +
                           0.3 * noise2(x * 0.1, y * 0.3, 9 + c);
                if (e < 1 && img.inside(x, y))
                    img.at(x, y) = y > cy ? hex(0xf09070) : hex(0x9a4a7a);
            }
    }
    // Far mountains, then the castle's hill and the meadow.
    for (int x = 0; x < W; ++x) {
        double m = 86 - 16 * std::fabs(std::sin(x * 0.021 + 1)) - 8 * noise2(x * 0.05, 0, 31);
        for (int y = int(m); y < kSceneH; ++y)
            img.at(x, y) = y < m + 2 ? hex(0x6a4a8a) : hex(0x46346e);
        double hill =
            96 - 22 * std::exp(-std::pow((x - 255) / 60.0, 2)) + 2 * noise2(x * 0.1, 1, 32);
        for (int y = int(hill); y < kSceneH; ++y)
            img.at(x, y) = dither_ramp({hex(0x2a4a30), hex(0x345a34)}, (y - hill) / 20.0, x, y);
        double mead = 112 + 6 * std::sin(x * 0.03) + 2 * noise2(x * 0.08, 2, 33);
        const Ramp grass = {hex(0x2e5a2a), hex(0x3e7030), hex(0x548a36), hex(0x6a9c3c)};
        for (int y = int(mead); y < kSceneH; ++y)
            img.at(x, y) = dither_ramp(
                grass, 0.35 + 0.4 * noise2(x * 0.07, y * 0.15, 34) + (y - mead) / 120.0, x, y);
    }
    // A path of trodden earth to the castle gate.
    for (int y = 100; y < kSceneH; ++y) {
        double c = 250 - (y - 100) * 2.6 + 6 * std::sin(y * 0.15), half = 2 + (y - 100) * 0.35;
        for (int x = int(c - half); x <= int(c + half); ++x)
            if (img.inside(x, y))
                img.at(x, y) = dither_ramp({hex(0x7a5a3a), hex(0x9a7a4a)},
                                           noise2(x * 0.2, y * 0.2, 35) + 0.5, x, y);
    }
}

void castle(Image& img) {
    Layer l(W, H);
    const Ramp stone = {hex(0x3a3450), hex(0x5a5070), hex(0x7e7090), hex(0xa898a8)};
    const Ramp roof = {hex(0x501818), hex(0x8a2424), hex(0xc04030), hex(0xe07050)};
    l.light = normalize(V3(0.7, -0.4, 0.6));  // the sunset is behind and to the right
    auto tower = [&](int x0, int x1, int top, int bottom, bool cone) {
        l.poly_ramp({{double(x0), double(top)},
                     {double(x1 + 1), double(top)},
                     {double(x1 + 1), double(bottom)},
                     {double(x0), double(bottom)}},
                    stone, {double(x0), 0}, {double(x1 + 1), 0});
        for (int x = x0; x <= x1; x += 3) l.rect(x, top - 3, x + 1, top - 1, stone[2]);  // crenels
        if (cone) {
            double mid = (x0 + x1 + 1) / 2.0;
            l.poly_ramp({{mid, top - 26.0}, {x1 + 3.0, top - 1.0}, {x0 - 2.0, top - 1.0}}, roof,
                        {double(x0 - 2), 0}, {double(x1 + 3), 0});
        }
        for (int y = top + 6; y < bottom - 6; y += 11)
            l.rect(int((x0 + x1) / 2), y, int((x0 + x1) / 2) + 1, y + 3, hex(0xffd860));
    };
    // Curtain wall with its gate.
    l.poly_ramp({{226, 78}, {306, 78}, {306, 98}, {226, 98}}, stone, {226, 0}, {306, 0});
    for (int x = 226; x < 306; x += 4) l.rect(x, 75, x + 2, 77, stone[2]);
    for (int y = 80; y < 98; y += 4)
        for (int x = 226 + (y / 4 % 2) * 3; x < 306; x += 7) l.put(x, y, stone[0]);
    l.poly({{262, 98}, {262, 88}, {265, 85}, {270, 85}, {273, 88}, {273, 98}}, hex(0x201828));
    tower(228, 239, 62, 98, true);
    tower(294, 305, 64, 98, true);
    tower(258, 276, 44, 78, true);
    // The keep's banner.
    for (int y = 0; y < 8; ++y) l.put(267, 13 + y, hex(0x302020));
    l.poly({{268, 13}, {280, 16}, {268, 19}}, hex(0xf0d040));
    l.composite(img, 0.45);
}

void fire_breath(Image& img, Layer& l) {
    // A cone of flame from the dragon's jaws to the knight's shield.
    const Ramp flame = {hex(0x801000), hex(0xd03800), hex(0xff7a18),
                        hex(0xffc040), hex(0xfff0a0), hex(0xffffff)};
    const double ax = 150, ay = 96, bx = 96, by = 112;
    for (int y = 80; y < 135; ++y)
        for (int x = 80; x < 156; ++x) {
            double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
            double t = ((x - ax) * dx + (y - ay) * dy) / l2;
            if (t < 0 || t > 1.05) continue;
            double ex = x - (ax + dx * t), ey = y - (ay + dy * t);
            double across = std::sqrt(ex * ex + ey * ey) / (2 + 11 * t);
            double wob = 0.25 * noise2(x * 0.25, y * 0.25, 41);
            if (across + wob > 1) continue;
            double heat = (1 - across) * (1.1 - 0.5 * t) + wob;
            l.put(x, y, dither_ramp(flame, heat, x, y));
        }
    glow(img, 100, 112, 60, rgb(255, 120, 30), 0.35, 2);
}

void dragon(Layer& l) {
    const Ramp skin = {hex(0x0c2416), hex(0x1c4a26), hex(0x2e6e34), hex(0x56963e), hex(0x8cc054)};
    const Ramp belly = {hex(0x5a4a20), hex(0x9a8040), hex(0xd0b868), hex(0xf4e4a0)};
    const Ramp wing = {hex(0x1a2a24), hex(0x2c4a38), hex(0x42704a), hex(0x6a9a62)};
    // The far wing, in shade.
    l.poly_ramp({{222, 104}, {214, 50}, {236, 36}, {262, 60}, {246, 100}},
                {hex(0x101a18), hex(0x1c3028)}, {222, 104}, {240, 40});
    // Tail curling behind.
    l.tube(246, 124, 9, 270, 136, 6, skin);
    l.tube(270, 136, 6, 292, 138, 4, skin);
    l.tube(292, 138, 4, 302, 126, 3, skin);
    l.tube(302, 126, 3, 298, 116, 1.5, skin);
    l.poly({{296, 116}, {302, 108}, {301, 118}}, skin[2]);
    // Hind leg, body, belly, front leg.
    l.tube(238, 118, 10, 244, 137, 6, skin);
    l.tube(244, 137, 5, 236, 145, 3, skin);
    l.blob(222, 118, 29, 16, skin, -0.15);
    l.poly_ramp(
        {{198, 122}, {214, 131}, {236, 132}, {246, 126}, {236, 127}, {216, 126}, {202, 118}}, belly,
        {200, 118}, {240, 132});
    for (int x = 204; x < 244; x += 5) l.put(x, 127 + (x - 204) / 10, belly[0]);
    l.tube(202, 122, 7, 196, 140, 4, skin);
    l.tube(196, 140, 4, 188, 145, 2.5, skin);
    for (int k = 0; k < 3; ++k) l.put(185 + k * 2, 146, hex(0xe8e0c8));
    // Neck rising to the head, with the belly plates down its front.
    l.tube(206, 110, 10, 190, 96, 8, skin);
    l.tube(190, 96, 8, 172, 90, 6.5, skin);
    for (int k = 0; k < 6; ++k) l.put(200 - k * 4, 115 - k * 3, belly[2]);
    // Head: skull, snout, open jaw, horns, eye.
    l.blob(170, 88, 10, 7.5, skin, 0.15);
    l.poly_ramp({{164, 84}, {148, 88}, {147, 92}, {163, 93}}, skin, {150, 84}, {150, 93});
    l.poly({{163, 95}, {149, 99}, {147, 103}, {166, 98}}, skin[1]);       // lower jaw
    l.poly({{149, 93}, {163, 93}, {163, 95}, {149, 99}}, hex(0x5a0c10));  // the mouth
    for (int k = 0; k < 4; ++k) l.put(151 + k * 3, 93, hex(0xf0f0e0));
    l.tube(176, 82, 2.5, 190, 72, 1, {hex(0x8a8068), hex(0xd8d0b0), hex(0xf8f0e0)});
    l.tube(172, 82, 2, 182, 70, 0.8, {hex(0x8a8068), hex(0xd8d0b0), hex(0xf8f0e0)});
    l.rect(166, 85, 168, 86, hex(0xffe040));
    l.put(167, 85, hex(0x200000));
    // Spikes along the back.
    for (int k = 0; k < 7; ++k) {
        double x = 200 + k * 7, y = 101 + std::pow((k - 3) / 3.0, 2) * 3;
        l.poly({{x - 2, y + 2}, {x + 1, y - 5}, {x + 3, y + 2}}, skin[3]);
    }
    // The near wing: membrane scalloped between the finger bones, spread high.
    const Pt wrist{208, 36}, t1{238, 22}, t2{272, 40}, t3{286, 70};
    auto seg_dist = [](double x, double y, Pt a, Pt b) {
        double dx = b.first - a.first, dy = b.second - a.second;
        double t = clamp01(((x - a.first) * dx + (y - a.second) * dy) / (dx * dx + dy * dy));
        return hyp(x - a.first - dx * t, y - a.second - dy * t);
    };
    // The membrane sags between the bones: light along them, in shade between.
    l.poly({{212, 106}, wrist, t1, {248, 44}, t2, {266, 62}, t3, {260, 90}, {246, 104}},
           [&](int x, int y) {
               double d = 1e9;
               for (Pt t : {t1, t2, t3}) d = std::min(d, seg_dist(x + 0.5, y + 0.5, wrist, t));
               d = std::min(d, seg_dist(x + 0.5, y + 0.5, {212, 106}, wrist));
               return dither_ramp(
                   wing, 0.85 - 0.6 * smoothstep(0, 16, d) + (wrist.second - y) * 0.002, x, y);
           });
    l.tube(212, 106, 4, wrist.first, wrist.second, 2.2, skin);
    for (Pt t : {t1, t2, t3}) l.tube(wrist.first, wrist.second, 1.6, t.first, t.second, 0.7, skin);
    l.poly({{207, 33}, {203, 27}, {210, 32}}, hex(0xe8e0c8));  // the claw at the wrist
}

void knight(Layer& l) {
    const Ramp steel = {hex(0x303444), hex(0x5c6478), hex(0x98a0b4), hex(0xd0d8e8), hex(0xffffff)};
    const Ramp cloth = {hex(0x101c50), hex(0x203a90), hex(0x3a5ac8)};
    const Ramp cape = {hex(0x380a10), hex(0x70141c), hex(0xa02430)};
    const Ramp gold = {hex(0x6a4a10), hex(0xc09028), hex(0xf8e070)};
    // Cape flowing back.
    l.poly_ramp({{66, 100}, {54, 112}, {46, 138}, {56, 136}, {60, 142}, {70, 122}}, cape, {46, 120},
                {70, 110});
    // Legs in greaves.
    l.tube(66, 126, 3.5, 62, 143, 3, steel);
    l.tube(74, 126, 3.5, 78, 143, 3, steel);
    l.rect(58, 143, 65, 146, steel[1]);
    l.rect(76, 143, 83, 146, steel[1]);
    // Body, tabard and belt.
    l.blob(70, 114, 8.5, 12, steel);
    l.poly_ramp({{64, 106}, {77, 106}, {78, 128}, {63, 128}}, cloth, {63, 106}, {78, 106});
    l.rect(69, 109, 71, 124, gold[2]);
    l.rect(65, 113, 76, 115, gold[2]);
    l.rect(63, 120, 78, 121, hex(0x3a2410));
    // Sword arm raised behind, the blade up.
    l.tube(64, 106, 3, 56, 96, 2.5, steel);
    l.tube(56, 96, 2.5, 53, 88, 2, steel);
    l.tube(53, 86, 1.2, 44, 52, 1.0, {hex(0x707890), hex(0xd0d8ff), hex(0xffffff)});
    l.rect(49, 85, 58, 86, gold[1]);
    l.rect(53, 87, 54, 91, hex(0x4a2a14));
    // Helmet with its plume.
    l.tube(66, 92, 1.5, 54, 90, 2.5, {hex(0x801020), hex(0xd02838), hex(0xff6070)});
    l.tube(54, 90, 2.5, 46, 96, 1.5, {hex(0x801020), hex(0xd02838), hex(0xff6070)});
    l.blob(71, 99, 6.5, 7.5, steel);
    l.rect(72, 98, 77, 98, hex(0x101018));
    // Kite shield held up to the fire, its face lit by it.
    Poly shield = {{80, 100}, {95, 100}, {96, 112}, {88, 128}, {79, 112}};
    l.poly(shield, [&](int x, int y) {
        double t = (x - 79) / 17.0 + (y - 100) / 60.0;
        return dither_ramp({hex(0x7a1010), hex(0xc02a1a), hex(0xff6a30)}, t, x, y);
    });
    for (int y = 102; y < 124; ++y) l.put(87, y, gold[2]), l.put(88, y, gold[1]);
    for (int x = 81; x < 95; ++x) l.put(x, 108, gold[2]);
    for (int k = 0; k < 16; ++k) l.put(80 + (k < 8 ? 0 : 1), 100 + k, gold[1]);
}

void ui_panel(Image& img) {
    // Carved stone frame.
    for (int y = kSceneH; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int row = (y - kSceneH) / 8, bx = (x + (row % 2) * 9) % 18, by = (y - kSceneH) % 8;
            double n = noise2(x * 0.3, y * 0.3, 51);
            V3 c = dither_ramp({hex(0x3c3844), hex(0x57525e), hex(0x6e6876)}, 0.5 + 0.5 * n, x, y);
            if (bx == 0 || by == 0)
                c = hex(0x2a2630);
            else if (bx == 1 || by == 1)
                c = hex(0x847e8c);
            img.at(x, y) = c;
        }
    for (int x = 0; x < W; ++x) {
        img.at(x, kSceneH) = hex(0x1a1620);
        img.at(x, kSceneH + 1) = hex(0x9a94a2);
    }
    auto box = [&](int x0, int y0, int x1, int y1) {
        fill_rect(img, x0, y0, x1, y1, hex(0x12101c));
        fill_rect(img, x0, y0, x1, y0, hex(0x1a1620));
        fill_rect(img, x0, y1, x1, y1, hex(0xa8a2b0));
        fill_rect(img, x1, y0, x1, y1, hex(0xa8a2b0));
        fill_rect(img, x0, y0, x0, y1, hex(0x1a1620));
    };
    // The knight's portrait.
    box(5, 155, 42, 194);
    {
        Layer p(W, H);
        const Ramp steel = {hex(0x303444), hex(0x5c6478), hex(0x98a0b4), hex(0xd0d8e8),
                            hex(0xffffff)};
        p.blob(24, 176, 13, 15, steel);
        p.rect(14, 172, 34, 174, hex(0x101018));
        p.rect(23, 163, 25, 188, steel[3]);
        p.tube(24, 161, 2, 36, 158, 3, {hex(0x801020), hex(0xd02838), hex(0xff6070)});
        p.composite(img, 0.3);
    }
    // Health and magic bars.
    draw_text(img, 47, 157, "SIR BALDUIN", hex(0xf0d060));
    draw_text(img, 47, 167,
              "\xC3\x89"
              "P",
              hex(0xd8d0e0));
    fill_rect(img, 62, 167, 117, 172, hex(0x301010));
    fill_rect(img, 62, 167, 62 + 37, 172, hex(0xd03030));
    fill_rect(img, 62, 167, 62 + 37, 167, hex(0xff8080));
    draw_text(img, 47, 177, "MP", hex(0xd8d0e0));
    fill_rect(img, 62, 177, 117, 182, hex(0x101030));
    fill_rect(img, 62, 177, 62 + 46, 182, hex(0x3060e0));
    fill_rect(img, 62, 177, 62 + 46, 177, hex(0x80a8ff));
    draw_text(img, 47, 187, "SZINT 7", hex(0xa8a0b8));
    // The message and the commands.
    box(122, 155, 222, 194);
    draw_text(img, 126, 159, "A S\xC3\x81RK\xC3\x81NY", hex(0xff9040));
    draw_text(img, 126, 169,
              "T\xC3\x9CZET OK\xC3\x81"
              "D!",
              hex(0xff9040));
    draw_text(img, 126, 182, "Mit teszel?", hex(0xe8e0f0));
    const char* cmds[] = {"T\xC3\x81MAD", "V\xC3\x89\x44", "VAR\xC3\x81ZS", "FUT\xC3\x81S"};
    for (int i = 0; i < 4; ++i) {
        int x = 227 + (i % 2) * 46, y = 156 + (i / 2) * 20;
        fill_rect(img, x, y, x + 42, y + 16, i == 1 ? hex(0x6a5a30) : hex(0x4a4456));
        fill_rect(img, x, y, x + 42, y, hex(0xb0a8c0));
        fill_rect(img, x, y, x, y + 16, hex(0xb0a8c0));
        fill_rect(img, x, y + 16, x + 42, y + 16, hex(0x1a1620));
        fill_rect(img, x + 42, y, x + 42, y + 16, hex(0x1a1620));
        draw_text(img, x + (43 - text_width(cmds[i])) / 2, y + 6, cmds[i],
                  i == 1 ? hex(0xfff0a0) : hex(0xe0d8e8));
    }
}

}  // namespace

Picture make_lovag() {
    Image img(W, H);
    sky_and_land(img);
    castle(img);
    Layer fire(W, H);
    fire_breath(img, fire);
    Layer d(W, H);
    dragon(d);
    d.composite(img, 0.3);
    Layer k(W, H);
    k.light = normalize(V3(0.7, -0.3, 0.65));  // the fire lights him from the right
    knight(k);
    k.composite(img, 0.3);
    fire.composite(img, 1.0);
    ui_panel(img);
    Quant q;
    q.dither = Dither::None;
    return quantize(img, q);
}

}  // namespace picgen
