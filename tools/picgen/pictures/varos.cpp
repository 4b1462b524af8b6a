// A city at night in pixel art: layers of blocks full of lit windows, neon signs, a moon in
// the haze, rain falling on the street and the lights smeared in the wet asphalt.
#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 400, STREET = 336;

void neon(Image& img, int x, int y, const std::string& s, int scale, V3 colour) {
    // The tube itself, then its glow added around it.
    Image halo(W, H);
    draw_text(halo, x, y, s, colour, scale, 6, false);
    Image core = halo;
    blur(halo, scale + 1);
    for (int yy = 0; yy < H; ++yy)
        for (int xx = 0; xx < W; ++xx) {
            img.at(xx, yy) += halo.at(xx, yy) * 1.6;
            V3 c = core.at(xx, yy);
            if (c.x + c.y + c.z > 0) img.at(xx, yy) = mix(c, V3(1, 1, 1), 0.45);
        }
}

struct Block {
    int x0, x1, top;
    int style;
    uint32_t seed;
};

void draw_block(Image& img, const Block& b, double depth) {
    // depth 0 near .. 1 far: far blocks are hazier and their windows smaller and fewer.
    const V3 wall = mix(hex(0x141824), hex(0x262a48), depth);
    const int ww = depth > 0.5 ? 2 : 3, wh = depth > 0.5 ? 2 : 4, gx = depth > 0.5 ? 5 : 7,
              gy = depth > 0.5 ? 6 : 9;
    for (int y = b.top; y < STREET; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            V3 c = wall;
            if (b.style == 1 && (x - b.x0) % 12 < 2) c = wall * 1.25;  // pilasters
            if (x == b.x0) c = wall * 1.3;                             // the edge the moon catches
            img.set(x, y, c);
        }
    // Roof details: a water tank or an antenna.
    if (b.style == 2) {
        int cx = (b.x0 + b.x1) / 2;
        fill_rect(img, cx - 6, b.top - 10, cx + 6, b.top - 2, wall * 1.1);
        fill_rect(img, cx - 5, b.top - 2, cx - 4, b.top - 1, wall);
        fill_rect(img, cx + 4, b.top - 2, cx + 5, b.top - 1, wall);
    } else if (b.style == 0) {
        int cx = b.x0 + (b.x1 - b.x0) / 3;
        fill_rect(img, cx, b.top - 18, cx, b.top, wall * 1.2);
        img.set(cx, b.top - 19, hex(0xff3030));
    }
    for (int y = b.top + 6; y < STREET - 10; y += gy)
        for (int x = b.x0 + 4; x + ww < b.x1 - 2; x += gx) {
            uint32_t h = hash3(x, y, int(b.seed), 1);
            double p = depth > 0.5 ? 0.3 : 0.42;
            if ((h % 1000) / 1000.0 > p) {
                fill_rect(img, x, y, x + ww - 1, y + wh - 1, wall * 0.6);
                continue;
            }
            V3 c = h % 7 == 0   ? hex(0x80b0ff)
                   : h % 5 == 0 ? hex(0xffe0a0)
                   : h % 3 == 0 ? hex(0xff9a50)
                                : hex(0xffd070);
            c = mix(c, wall, depth * 0.5);
            fill_rect(img, x, y, x + ww - 1, y + wh - 1, c);
            if (ww > 2 && h % 4 == 0) fill_rect(img, x, y, x, y + wh - 1, c * 0.6);  // a curtain
        }
}

}  // namespace

Picture make_varos() {
    Image img(W, H);
    // Sky: deep blue, warmer near the rooftops where the town's light hangs in the haze.
    for (int y = 0; y < STREET; ++y)
        for (int x = 0; x < W; ++x) {
            double t = y / double(STREET);
            img.at(x, y) = dither_ramp({hex(0x04061a), hex(0x0a0e2c), hex(0x161840), hex(0x2a2050),
                                        hex(0x4a2a5a), hex(0x6a3a5a)},
                                       std::pow(t, 1.3), x, y);
        }
    Random rng(1234);
    for (int i = 0; i < 110; ++i) {
        // One draw at a time: the order of a call's arguments is the compiler's choice.
        V3 c = rng.real() < 0.3 ? hex(0xffffff) : hex(0x9098c0);
        int y = rng.between(0, 120), x = rng.between(0, W - 1);
        img.set(x, y, c);
    }
    // The moon and thin clouds across it.
    glow(img, 488, 70, 90, rgb(140, 150, 200), 0.35, 2);
    for (int y = 40; y < 100; ++y)
        for (int x = 458; x < 518; ++x) {
            double d = hyp(x + 0.5 - 488, y + 0.5 - 70);
            if (d < 24)
                img.at(x, y) =
                    dither_ramp({hex(0xc8c4b8), hex(0xe8e4d4), hex(0xfffcf0)},
                                1 - d / 30 + 0.2 * noise2(x * 0.15, y * 0.15, 1001), x, y);
        }
    for (int y = 50; y < 130; ++y)
        for (int x = 0; x < W; ++x) {
            double n = fbm2(x * 0.006, y * 0.05, 4, 1002);
            if (n > 0.2)
                img.at(x, y) = mix(img.at(x, y), n > 0.3 ? hex(0x5a5a80) : hex(0x2e2e50), 0.7);
        }
    // Far skyline with a television tower.
    for (int x = 0; x < W; ++x) {
        int top = 200 - int(40 * std::fabs(noise2(x * 0.01, 1, 1003))) -
                  (int(hash3(x / 18, 0, 0, 9) % 40));
        for (int y = top; y < STREET; ++y) img.at(x, y) = hex(0x1c1c3c);
        if (hash3(x, 0, 0, 11) % 9 == 0)
            for (int y = top + 4; y < STREET; y += 7)
                if (hash3(x, y, 0, 12) % 4 == 0) img.at(x, y) = hex(0x8a7a60);
    }
    fill_rect(img, 140, 92, 143, 200, hex(0x1c1c3c));
    fill_rect(img, 134, 120, 149, 128, hex(0x1c1c3c));
    fill_rect(img, 141, 70, 142, 92, hex(0x1c1c3c));
    img.at(141, 69) = hex(0xff4040);
    glow(img, 141.5, 69.5, 6, rgb(255, 40, 40), 0.6, 2);
    // Mid and near blocks.
    std::vector<Block> mid, near;
    for (int x = -10; x < W;) {
        int w = 40 + int(rng.next() % 50);
        mid.push_back({x, x + w, 150 + int(rng.next() % 60), int(rng.next() % 3), rng.next()});
        x += w + 2;
    }
    for (const Block& b : mid) draw_block(img, b, 0.7);
    for (int x = -20; x < W;) {
        int w = 70 + int(rng.next() % 70);
        near.push_back({x, x + w, 190 + int(rng.next() % 70), int(rng.next() % 3), rng.next()});
        x += w + 6;
    }
    for (const Block& b : near) draw_block(img, b, 0.1);
    // Shop fronts along the street.
    for (int x = 0; x < W; x += 80) {
        fill_rect(img, x + 4, STREET - 30, x + 74, STREET - 1, hex(0x0e1018));
        fill_rect(img, x + 8, STREET - 24, x + 70, STREET - 4,
                  hash3(x, 1, 1, 1) % 2 ? hex(0xd8b070) : hex(0x90a8c8));
        for (int k = 0; k < 3; ++k)
            fill_rect(img, x + 8 + k * 21, STREET - 24, x + 9 + k * 21, STREET - 4, hex(0x0e1018));
        fill_rect(img, x + 2, STREET - 33, x + 76, STREET - 30,
                  hash3(x, 2, 2, 2) % 2 ? hex(0x8a1a1a) : hex(0x1a4a2a));
    }
    // Neon.
    const char* hotel[] = {"H", "O", "T", "E", "L"};
    for (int k = 0; k < 5; ++k) neon(img, 30, 176 + k * 25, hotel[k], 3, hex(0xff40c0));
    neon(img, 168, 272, "MOZI", 3, hex(0x40e0ff));
    neon(img, 420, 262, "B\xC3\x81R", 3, hex(0xff5030));
    neon(img, 520, 240, "PIZZA", 2, hex(0x60ff70));
    // Street lamps.
    for (int x = 110; x < W; x += 190) {
        fill_rect(img, x, STREET - 60, x + 1, STREET, hex(0x101018));
        fill_rect(img, x - 6, STREET - 62, x + 2, STREET - 60, hex(0x101018));
        fill_rect(img, x - 7, STREET - 60, x - 3, STREET - 58, hex(0xfff0c0));
        glow(img, x - 5, STREET - 57, 40, rgb(255, 200, 120), 0.45, 2);
    }
    // The wet street: a darkened, rippled mirror of everything above it.
    for (int y = STREET; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double d = y - STREET;
            int sy = STREET - 1 - int(d * 1.4 + 3 * noise2(x * 0.05, y * 0.4, 1004));
            int sx = x + int(std::lround(2 * noise2(x * 0.1, y * 0.7, 1005)));
            V3 r = img.at(std::clamp(sx, 0, W - 1), std::clamp(sy, 0, STREET - 1));
            V3 base =
                mix(hex(0x0a0a12), hex(0x16141e), noise2(x * 0.02, y * 0.1, 1006) * 0.5 + 0.5);
            img.at(x, y) = base + r * (0.45 - d / 300.0);
        }
    fill_rect(img, 0, STREET, W - 1, STREET + 1, hex(0x3a3a48));
    // A car passing, headlights on.
    fill_polygon(img, {{260, 352}, {360, 352}, {364, 366}, {256, 366}}, hex(0x18181e), 1, false);
    fill_polygon(img, {{278, 342}, {336, 342}, {346, 352}, {270, 352}}, hex(0x18181e), 1, false);
    fill_polygon(img, {{284, 344}, {334, 344}, {340, 351}, {278, 351}}, hex(0x3a4a6a), 1, false);
    fill_rect(img, 258, 356, 264, 359, hex(0xffe0a0));
    fill_rect(img, 358, 356, 362, 359, hex(0xff2020));
    glow(img, 258, 357, 30, rgb(255, 230, 160), 0.6, 2);
    glow(img, 361, 357, 14, rgb(255, 30, 30), 0.5, 2);
    fill_rect(img, 266, 366, 280, 370, hex(0x060608));
    fill_rect(img, 338, 366, 352, 370, hex(0x060608));
    // Rain: short slanted streaks over everything, splashes on the street.
    for (int i = 0; i < 600; ++i) {
        int x = rng.between(-20, W), y = rng.between(0, H - 1), len = 5 + rng.between(0, 6);
        for (int k = 0; k < len; ++k) img.blend(x + k / 3, y + k, hex(0xa0b0d0), 0.35);
    }
    for (int i = 0; i < 120; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(STREET + 4, H - 1);
        img.blend(x - 1, y, hex(0xc0d0f0), 0.5);
        img.blend(x + 1, y, hex(0xc0d0f0), 0.5);
    }
    Quant q;
    q.dither = Dither::Ordered;
    q.strength = 0.5;
    return quantize(img, q);
}

}  // namespace picgen
