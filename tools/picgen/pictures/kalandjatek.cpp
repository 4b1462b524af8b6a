// A point-and-click adventure: an alchemist's tower room by candle and moonlight, a stuffed
// crocodile under the beams, the hero by the desk; below, the sentence line, nine verbs and
// the inventory.
#include "gfx/gfx.h"
#include "gfx/pixel.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 400, ROOM = 286, FLOOR = 206;

void room(Image& img) {
    // Back wall: stone blocks lit warm near the candle, cold near the window.
    for (int y = 0; y < FLOOR; ++y)
        for (int x = 0; x < W; ++x) {
            int row = y / 18, bx = (x + (row % 2) * 20) % 40, by = y % 18;
            double tone =
                0.5 + 0.5 * noise2(double((x + (row % 2) * 20) / 40) * 1.7, row * 1.3, 1101);
            double warm = std::exp(-hyp(x - 250, y - 150) / 170.0),
                   cold = std::exp(-hyp(x - 470, y - 80) / 160.0);
            double l = 0.15 + tone * 0.2 + warm * 0.55 + cold * 0.25 +
                       noise2(x * 0.3, y * 0.3, 1102) * 0.06;
            if (bx == 0 || by == 0) l *= 0.45;
            V3 c = dither_ramp({hex(0x120c12), hex(0x261a20), hex(0x3e2c2c), hex(0x5a4234),
                                hex(0x7a5a40), hex(0x9a7a54)},
                               l, x, y);
            img.at(x, y) = mix(c, c * V3(0.7, 0.8, 1.2), cold * 0.5);
        }
    // Ceiling beams.
    for (int k = 0; k < 4; ++k) {
        int x = 60 + k * 170;
        fill_rect(img, x, 0, x + 26, 14, hex(0x2a1a0e));
        fill_rect(img, x, 14, x + 26, 16, hex(0x140a06));
    }
    fill_rect(img, 0, 0, W - 1, 6, hex(0x1c120a));
    // Floor boards in perspective, a round rug.
    for (int y = FLOOR; y < ROOM; ++y)
        for (int x = 0; x < W; ++x) {
            double depth = (y - FLOOR + 20.0) / (ROOM - FLOOR + 20.0);
            double fx = (x - 330) / depth;
            bool seam = std::fmod(std::fabs(fx) + 1000, 70) < 2.2 / depth;
            double l = 0.35 + 0.35 * depth + noise2(fx * 0.01, y * 0.2, 1103) * 0.1 +
                       std::exp(-hyp(x - 260, (y - 220) * 2) / 180.0) * 0.3;
            if (seam) l *= 0.5;
            img.at(x, y) =
                dither_ramp({hex(0x1a0e08), hex(0x3a2212), hex(0x5a361c), hex(0x7a4e2a)}, l, x, y);
        }
    fill_rect(img, 0, FLOOR - 2, W - 1, FLOOR, hex(0x140a06));
    for (int y = 236; y < 280; ++y)
        for (int x = 250; x < 470; ++x) {
            double e = std::pow((x - 360) / 108.0, 2) + std::pow((y - 258) / 21.0, 2);
            if (e > 1) continue;
            double ring = std::sqrt(e);
            V3 c = ring > 0.86          ? hex(0xc09030)
                   : ring > 0.7         ? hex(0x7a1a1a)
                   : int(ring * 10) % 2 ? hex(0x5a1414)
                                        : hex(0x8a2a1a);
            img.at(x, y) = c * (0.7 + 0.3 * (1 - ring));
        }
}

void window_and_moon(Image& img) {
    // A tall arched window with a night sky, the moon and the roofs of the town below.
    const int x0 = 420, x1 = 520, y0 = 34, y1 = 170;
    for (int y = std::max(8, y0 - 50); y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double cx = (x0 + x1) / 2.0, r = (x1 - x0) / 2.0;
            bool inside = y >= y0 || hyp(x - cx, y - y0) <= r;
            if (!inside) continue;
            V3 c = dither_ramp({hex(0x0a0c28), hex(0x141c48), hex(0x24306a)},
                               (y - (y0 - 50)) / 190.0, x, y);
            img.at(x, y) = c;
        }
    fill_circle(img, 490, 30, 11, hex(0xf8f0d0), 1, false);
    for (int x = x0; x <= x1; ++x) {
        int roof = 150 - int(12 * std::fabs(std::sin(x * 0.09))) - (x / 14 % 2) * 5;
        for (int y = roof; y <= y1; ++y) img.at(x, y) = hex(0x0a0a18);
        if (x % 14 == 6) img.at(x, roof + 6) = hex(0xffd060);
    }
    // Frame and leading.
    const V3 fr = hex(0x1e140c);
    fill_rect(img, 468, y0 - 50, 471, y1, fr);
    fill_rect(img, x0, 100, x1, 102, fr);
    for (int a = 0; a <= 180; ++a) {
        double ang = kPi + a * kPi / 180;
        for (int t = 0; t < 5; ++t)
            img.set(int(470 + std::cos(ang) * (50 + t)), int(y0 + std::sin(ang) * (50 + t)), fr);
    }
    fill_rect(img, x0 - 5, y0, x0 - 1, y1, fr);
    fill_rect(img, x1 + 1, y0, x1 + 5, y1, fr);
    fill_rect(img, x0 - 10, y1 + 1, x1 + 10, y1 + 6, hex(0x5a4a40));
    // Moonlight falling in a patch on the floor.
    for (int y = FLOOR; y < ROOM; ++y)
        for (int x = 380; x < 560; ++x) {
            double u = (x - 400 - (y - FLOOR) * 0.6) / 110.0;
            if (u > 0 && u < 1 && y < 270) img.at(x, y) = img.at(x, y) * 1.25 + rgb(20, 26, 50);
        }
}

void furniture(Image& img) {
    Layer l(W, H);
    // Bookshelf on the left, full of bright spines.
    const Ramp wood = {hex(0x1e1008), hex(0x3a2010), hex(0x5a3418), hex(0x7a4a24)};
    l.poly_ramp({{20, 40}, {150, 40}, {150, 232}, {20, 232}}, wood, {20, 0}, {150, 0});
    Random rng(77);
    for (int sh = 0; sh < 4; ++sh) {
        int y = 50 + sh * 46;
        l.rect(28, y, 142, y + 36, hex(0x140a06));
        int x = 30;
        while (x < 138) {
            int w = 5 + int(rng.next() % 6), h = 24 + int(rng.next() % 11);
            static const V3 cols[] = {hex(0x8a1a1a), hex(0x1a3a8a), hex(0x2a6a2a),
                                      hex(0x8a6a1a), hex(0x5a2a6a), hex(0x1a6a6a)};
            V3 c = cols[rng.next() % 6];
            if (rng.real() < 0.12) {  // a leaning book
                l.poly({{double(x), double(y + 36)},
                        {x + 5.0, double(y + 36)},
                        {x + 14.0, y + 36.0 - h},
                        {x + 9.0, y + 36.0 - h}},
                       c);
                x += 14;
                continue;
            }
            l.poly_ramp({{double(x), double(y + 36 - h)},
                         {double(x + w), double(y + 36 - h)},
                         {double(x + w), double(y + 36)},
                         {double(x), double(y + 36)}},
                        {c * 0.5, c, c * 1.4}, {double(x), 0}, {double(x + w), 0});
            l.rect(x + 1, y + 40 - h, x + w - 2, y + 40 - h, hex(0xd8c070));
            x += w + 1;
        }
        l.rect(24, y + 36, 146, y + 40, wood[2]);
    }
    // The desk with candle, open book, skull and potions.
    l.poly_ramp({{170, 176}, {350, 176}, {356, 186}, {164, 186}}, wood, {0, 176}, {0, 186});
    l.poly_ramp({{172, 186}, {350, 186}, {350, 228}, {172, 228}}, wood, {350, 0}, {172, 0});
    l.rect(180, 192, 340, 194, wood[0]);
    l.rect(176, 228, 186, 250, wood[1]);
    l.rect(336, 228, 346, 250, wood[1]);
    l.poly({{200, 170}, {232, 166}, {262, 170}, {262, 176}, {200, 176}}, hex(0xe8dcb8));
    l.rect(230, 166, 232, 176, hex(0x8a7a5a));
    for (int k = 0; k < 4; ++k) l.rect(206, 169 + k * 2, 226, 169 + k * 2, hex(0x8a7a6a));
    l.blob(290, 166, 9, 9, {hex(0x6a5a40), hex(0xc0b090), hex(0xf0e8d0)});
    l.rect(284, 166, 287, 169, hex(0x201810));
    l.rect(293, 166, 296, 169, hex(0x201810));
    l.rect(286, 172, 294, 175, hex(0xd0c0a0));
    l.rect(246, 150, 250, 176, hex(0xf0e8d0));  // candle
    for (int k = 0; k < 3; ++k) {
        double x = 316 + k * 10;
        V3 c = k == 0 ? hex(0x40ff60) : k == 1 ? hex(0xc050ff) : hex(0x40c0ff);
        l.blob(x, 168, 4.5, 6, {c * 0.3, c * 0.7, c, mix(c, V3(1, 1, 1), 0.6)});
        l.rect(int(x) - 1, 156, int(x) + 1, 162, hex(0xa0b0a0));
    }
    // The globe on its stand.
    l.rect(208, 250, 240, 254, wood[1]);
    l.rect(222, 212, 226, 250, wood[2]);
    l.blob(224, 206, 20, 20, {hex(0x102040), hex(0x2a5a8a), hex(0x5a9ac0)});
    // The door on the right.
    l.poly_ramp({{560, 70}, {622, 70}, {622, 206}, {560, 206}}, wood, {560, 0}, {622, 0});
    for (int k = 0; k < 3; ++k) l.rect(560, 90 + k * 45, 622, 93 + k * 45, hex(0x3a3a40));
    l.blob(568, 144, 3, 3, {hex(0x6a5a20), hex(0xd0b040), hex(0xfff0a0)});
    l.composite(img, 0.35);
    // The candle flame and the glow it throws.
    glow(img, 248, 140, 120, rgb(255, 170, 80), 0.35, 2);
    Layer f(W, H);
    f.blob(248, 143, 2.5, 6, {hex(0xff8020), hex(0xffd060), hex(0xffffff)}, 0, 0.6);
    f.composite(img, 1.0);
    for (int k = 0; k < 3; ++k)
        glow(img, 316 + k * 10, 168, 14,
             k == 0   ? rgb(60, 255, 90)
             : k == 1 ? rgb(200, 80, 255)
                      : rgb(60, 190, 255),
             0.35, 2);

    // The stuffed crocodile hanging from the beam.
    Layer c(W, H);
    const Ramp croc = {hex(0x142010), hex(0x2a4020), hex(0x4a6a30), hex(0x7a9a4a)};
    c.rect(300, 16, 300, 40, hex(0x8a7a5a));
    c.rect(380, 16, 380, 40, hex(0x8a7a5a));
    c.tube(270, 52, 4, 300, 46, 9, croc);
    c.tube(300, 46, 9, 370, 44, 10, croc);
    c.tube(370, 44, 10, 410, 50, 4, croc);
    c.tube(410, 50, 4, 434, 60, 1.5, croc);
    c.poly({{262, 48}, {274, 46}, {286, 50}, {286, 56}, {262, 56}}, croc[2]);
    for (int k = 0; k < 5; ++k) c.put(266 + k * 4, 55, hex(0xf0f0e0));
    c.rect(283, 45, 285, 46, hex(0xffe040));
    for (int k = 0; k < 12; ++k) c.put(304 + k * 6, 36 + (k % 2), croc[3]);
    for (int s = 0; s < 2; ++s) {
        c.tube(318 + s * 44, 52, 3, 312 + s * 44, 64, 2, croc);
        c.tube(312 + s * 44, 64, 2, 306 + s * 44, 66, 1.2, croc);
    }
    c.composite(img, 0.35);
}

void hero(Image& img) {
    // The hero: three-quarter view, looking up at the crocodile.
    Layer h(W, H);
    h.light = normalize(V3(-0.6, -0.4, 0.7));
    const Ramp skin = {hex(0x6a3a2a), hex(0xb07050), hex(0xe0a880), hex(0xf8d0b0)};
    const Ramp shirt = {hex(0x6a6a70), hex(0xb0b0b8), hex(0xe8e8f0), hex(0xffffff)};
    const Ramp vest = {hex(0x0a1430), hex(0x1a2a60), hex(0x2a4a90)};
    const Ramp pants = {hex(0x1a1410), hex(0x3a2e24), hex(0x5a4a3a)};
    const Ramp hair = {hex(0x2a140a), hex(0x5a3016), hex(0x8a5028), hex(0xb87840)};
    // Legs and boots.
    h.tube(398, 196, 7, 394, 236, 6, pants);
    h.tube(414, 196, 7, 420, 236, 6, pants);
    h.poly({{384, 234}, {402, 234}, {404, 246}, {380, 246}}, hex(0x1a0e08));
    h.poly({{412, 234}, {430, 234}, {436, 246}, {412, 246}}, hex(0x1a0e08));
    // Body: shirt under the vest, belt.
    h.blob(406, 168, 18, 30, shirt);
    h.poly_ramp({{390, 146}, {400, 144}, {404, 196}, {390, 196}}, vest, {390, 0}, {404, 0});
    h.poly_ramp({{412, 144}, {422, 146}, {424, 196}, {410, 196}}, vest, {410, 0}, {424, 0});
    h.rect(390, 192, 424, 197, hex(0x3a2010));
    h.rect(404, 192, 408, 197, hex(0xd0b040));
    // Arms: one pointing up at the crocodile.
    h.tube(392, 150, 6, 382, 176, 5, shirt);
    h.tube(382, 176, 5, 386, 196, 4, shirt);
    h.blob(387, 199, 4, 4, skin);
    h.tube(420, 148, 6, 436, 128, 5, shirt);
    h.tube(436, 128, 5, 442, 104, 4, shirt);
    h.blob(443, 100, 4, 4.5, skin);
    // Head tilted up, hair tied back.
    h.tube(406, 140, 5, 407, 128, 5, skin);
    h.blob(408, 118, 13, 15, skin, 0.15);
    h.blob(402, 108, 13, 10, hair, 0.3);
    h.tube(396, 110, 5, 384, 122, 3, hair);
    h.composite(img, 0.3);
    // Face details.
    fill_rect(img, 414, 114, 415, 116, hex(0x1a1010));
    fill_rect(img, 417, 121, 420, 122, hex(0x8a4030));
    fill_rect(img, 418, 116, 419, 119, hex(0xc07a5a));
}

void interface(Image& img) {
    fill_rect(img, 0, ROOM, W - 1, H - 1, hex(0x000000));
    // The sentence line.
    std::string sentence = "N\xC3\xA9zd meg a krokodilt";
    draw_text(img, (W - text_width(sentence, 2)) / 2, ROOM + 6, sentence, hex(0x60e0ff), 2);
    // Nine verbs, the hovered one lit.
    const char* verbs[] = {"Menj",     "N\xC3\xA9zd meg", "Vedd fel", "Haszn\xC3\xA1ld", "Nyisd ki",
                           "Csukd be", "Besz\xC3\xA9lj",  "Told",     "H\xC3\xBAzd"};
    for (int i = 0; i < 9; ++i) {
        int col = i % 3, row = i / 3;
        int x = 10 + col * 118, y = ROOM + 32 + row * 26;
        V3 c = i == 1 ? hex(0xffff60) : hex(0x40a040);
        draw_text(img, x, y, verbs[i], c, 2);
    }
    // Inventory: two rows of four slots with a scroll arrow.
    for (int i = 0; i < 8; ++i) {
        int x = 372 + (i % 4) * 64, y = ROOM + 30 + (i / 4) * 40;
        fill_rect(img, x, y, x + 58, y + 34, hex(0x18102a));
        fill_rect(img, x, y, x + 58, y, hex(0x3a2a5a));
    }
    Layer inv(W, H);
    // A brass key.
    inv.blob(390, ROOM + 47, 6, 6, {hex(0x6a5010), hex(0xd0a030), hex(0xfff0a0)});
    inv.rect(396, ROOM + 45, 418, ROOM + 48, hex(0xd0a030));
    inv.rect(412, ROOM + 49, 414, ROOM + 53, hex(0xd0a030));
    inv.rect(416, ROOM + 49, 418, ROOM + 52, hex(0xd0a030));
    // A rolled map.
    inv.tube(444, ROOM + 52, 6, 480, ROOM + 40, 6, {hex(0x7a6a40), hex(0xd8c890), hex(0xf8f0d0)});
    inv.rect(458, ROOM + 44, 460, ROOM + 50, hex(0xa02020));
    // A rubber duck.
    inv.blob(520, ROOM + 52, 12, 8, {hex(0x8a6a00), hex(0xe0c020), hex(0xfff070)});
    inv.blob(526, ROOM + 40, 7, 7, {hex(0x8a6a00), hex(0xe0c020), hex(0xfff070)});
    inv.poly({{532, ROOM + 40.0}, {540, ROOM + 41.0}, {532, ROOM + 44.0}}, hex(0xff7a20));
    inv.put(527, ROOM + 38, hex(0x000000));
    // A floppy disk.
    inv.rect(572, ROOM + 36, 596, ROOM + 60, hex(0x20202a));
    inv.rect(577, ROOM + 36, 591, ROOM + 44, hex(0xa8a8b8));
    inv.rect(576, ROOM + 50, 592, ROOM + 60, hex(0xe8e8f0));
    // A lantern, a bottle, a coin purse.
    inv.rect(386, ROOM + 74, 404, ROOM + 98, hex(0x3a3a40));
    inv.blob(395, ROOM + 86, 6, 8, {hex(0xa05010), hex(0xffc040), hex(0xffffd0)}, 0, 0.4);
    inv.tube(456, ROOM + 100, 7, 456, ROOM + 80, 6, {hex(0x0a3010), hex(0x1a6a2a), hex(0x6ac07a)});
    inv.rect(454, ROOM + 70, 458, ROOM + 78, hex(0x8a6a40));
    inv.blob(520, ROOM + 90, 12, 10, {hex(0x3a2010), hex(0x7a4a24), hex(0xa87040)});
    inv.rect(514, ROOM + 79, 526, ROOM + 81, hex(0xd0b040));
    inv.composite(img, 0.35);
    // The scroll arrows.
    fill_polygon(img, {{630, ROOM + 34.0}, {636, ROOM + 46.0}, {624, ROOM + 46.0}}, hex(0x6a5aa0),
                 1, false);
    fill_polygon(img, {{630, ROOM + 100.0}, {636, ROOM + 88.0}, {624, ROOM + 88.0}}, hex(0x6a5aa0),
                 1, false);
}

}  // namespace

Picture make_kalandjatek() {
    Image img(W, H);
    room(img);
    window_and_moon(img);
    furniture(img);
    hero(img);
    interface(img);
    Quant q;
    q.dither = Dither::None;
    return quantize(img, q);
}

}  // namespace picgen
