// An arcade racing game: a pseudo-3D road curving over hills towards the mountains, trees and
// billboards by the road, two rivals ahead, the player's red car and the dashboard numbers.
#include <cstdio>

#include "gfx/gfx.h"
#include "gfx/pixel.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 320, H = 200, HORIZON = 84;
constexpr int N = 220;         // segments drawn
constexpr double kSeg = 2.0;   // segment length
constexpr double kRoad = 2.2;  // half width of the road
constexpr double kCamH = 1.6, kDepth = 1.25;

struct Proj {
    double x, y, w, scale;
};

double curve_at(int i) {
    return i < 10 ? 0.0 : i < 45 ? 0.014 * smoothstep(10, 22, i) : i < 110 ? -0.016 : 0.004;
}
double hill_at(int i) {
    return -3 * std::sin(std::clamp((i - 4) * 0.08, 0.0, kPi)) + 17 * smoothstep(35, 110, i);
}

}  // namespace

Picture make_autoverseny() {
    Image img(W, H);
    // Sky and clouds.
    const Ramp sky = {hex(0x1c3c9c), hex(0x2c58b8), hex(0x4a7ed0),
                      hex(0x74a6e4), hex(0xa6ccf0), hex(0xd4e8f8)};
    for (int y = 0; y < HORIZON + 10; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = dither_ramp(sky, y / double(HORIZON), x, y);
    for (int y = 8; y < 60; ++y)
        for (int x = 0; x < W; ++x) {
            double n = fbm2(x * 0.02, y * 0.06, 4, 201) + 0.5 - y / 70.0;
            if (n > 0.42)
                img.at(x, y) = n > 0.55 ? hex(0xffffff) : n > 0.47 ? hex(0xe0e8f8) : hex(0xb8c8e8);
        }
    glow(img, 262, 22, 40, rgb(255, 250, 220), 0.5, 2);
    fill_circle(img, 262, 22, 8, hex(0xfffff0), 1, false);
    // Mountains and a far town at the horizon.
    for (int x = 0; x < W; ++x) {
        double m =
            HORIZON - 18 - 14 * std::fabs(noise2(x * 0.012, 1, 202)) - 8 * noise2(x * 0.05, 2, 203);
        for (int y = int(m); y < HORIZON + 10; ++y) {
            bool snow = y < m + 3 && m < HORIZON - 22;
            img.at(x, y) = snow ? hex(0xe8f0ff)
                                : dither_ramp({hex(0x5a6aa0), hex(0x7484b4)}, (y - m) / 20.0, x, y);
        }
        double hills = HORIZON - 6 - 5 * noise2(x * 0.04, 3, 204);
        for (int y = int(hills); y < HORIZON + 10; ++y) img.at(x, y) = hex(0x3a6a3a);
    }

    // The road, drawn from far to near so nearer hills cover what lies behind them.
    std::vector<Proj> pr(N + 1);
    double x = 0, dx = 0;
    const double cam_y = hill_at(0) + kCamH, cam_off = 0.25;
    for (int i = 0; i <= N; ++i) {
        double z = (i + 1) * kSeg - 1.0;
        double s = kDepth / z;
        pr[size_t(i)] = {W / 2.0 + (x - cam_off) * s * W / 2,
                         HORIZON - (hill_at(i) - cam_y) * s * W / 2, kRoad * s * W / 2, s};
        dx += curve_at(i);
        x += dx * kSeg;
    }
    for (int i = N - 1; i >= 0; --i) {
        const Proj& nr = pr[size_t(i)];
        const Proj& fr = pr[size_t(i + 1)];
        bool stripe = (i / 3) % 2 == 0;
        int y0 = int(std::ceil(fr.y)), y1 = int(std::floor(nr.y));
        for (int y = std::max(0, y0); y <= std::min(H - 1, y1); ++y) {
            double t = nr.y == fr.y ? 0 : (y - fr.y) / (nr.y - fr.y);
            double cx = lerp(fr.x, nr.x, t), w = lerp(fr.w, nr.w, t);
            double rumble = w * 0.16, lane = w * 0.035;
            for (int xx = 0; xx < W; ++xx) {
                double d = std::fabs(xx + 0.5 - cx);
                V3 c;
                if (d > w + rumble)
                    c = stripe ? hex(0x46963a) : hex(0x3a8230);
                else if (d > w)
                    c = stripe ? hex(0xe8e8e8) : hex(0xd02020);
                else {
                    c = stripe ? hex(0x6a6a72) : hex(0x62626a);
                    bool dash = (i / 2) % 3 == 0;
                    if (dash && std::fabs(d - w * 0.33) < lane) c = hex(0xf0f0f0);
                    if (i < 3 && std::fabs(d - w * 0.33) < lane) c = hex(0xf0f0f0);
                }
                img.at(xx, y) = c;
            }
        }
    }

    // Roadside things, far first: poplars and billboards.
    Layer side(W, H);
    auto poplar = [&](int i, double where) {
        const Proj& p = pr[size_t(i)];
        double sx = p.x + where * p.w, base = p.y, hgt = p.scale * 900, wid = p.scale * 150;
        if (hgt < 3) return;
        side.tube(sx, base, wid * 0.12, sx, base - hgt * 0.25, wid * 0.1,
                  {hex(0x3a2414), hex(0x6a4424)});
        side.blob(sx, base - hgt * 0.6, wid * 0.5, hgt * 0.42,
                  {hex(0x12381a), hex(0x1e5a26), hex(0x2e7a30), hex(0x4a9a3c)});
    };
    auto billboard = [&](int i, double where, const std::string& text, V3 bg) {
        const Proj& p = pr[size_t(i)];
        double sx = p.x + where * p.w, base = p.y, s = p.scale * 230;
        if (s < 4) return;
        side.rect(int(sx - s * 0.45), int(base - s * 1.3), int(sx - s * 0.38), int(base),
                  hex(0x5a5a60));
        side.rect(int(sx + s * 0.38), int(base - s * 1.3), int(sx + s * 0.45), int(base),
                  hex(0x5a5a60));
        side.rect(int(sx - s), int(base - s * 1.9), int(sx + s), int(base - s * 1.05), bg);
        side.rect(int(sx - s), int(base - s * 1.9), int(sx + s), int(base - s * 1.9),
                  hex(0xffffff));
        Image tmp(W, H, V3(-1, -1, -1));
        int tw = text_width(text);
        double k = (2 * s - 4) / tw;
        if (k >= 1) {
            int sc = int(k);
            int tx = int(sx - text_width(text, sc) / 2.0), ty = int(base - s * 1.5 - 3.5 * sc);
            draw_text(tmp, tx, ty, text, hex(0xffffff), sc);
            for (int yy = 0; yy < H; ++yy)
                for (int xx = 0; xx < W; ++xx)
                    if (tmp.at(xx, yy).x >= 0) side.put(xx, yy, hex(0xfff060));
        }
    };
    for (int i = N - 20; i >= 2; --i) {
        if (i % 7 == 0) poplar(i, -2.1 - (i % 3) * 0.3);
        if (i % 9 == 4) poplar(i, 2.2 + (i % 2) * 0.4);
        if (i == 7) billboard(i, 1.9, "TURBO", hex(0xc02020));
        if (i == 20) billboard(i, -2.0, "GLIMMER", hex(0x2040c0));
    }
    side.composite(img, 0.35);

    // Rival cars and the player's car, each a little sprite.
    auto car = [&](Layer& l, double cx, double base, double s, const Ramp& body, bool player) {
        double w = 34 * s, h = 20 * s;
        auto P = [&](double u, double v) { return Pt{cx + u * w, base - v * h}; };
        // Tyres with tread.
        for (double side : {-1.0, 1.0}) {
            double u0 = side < 0 ? -0.97 : 0.66, u1 = side < 0 ? -0.66 : 0.97;
            l.poly({P(u0, 0), P(u1, 0), P(u1, 0.42), P(u0, 0.42)}, hex(0x16161a));
            for (double v = 0.06; v < 0.4; v += 0.09)
                l.poly({P(u0, v), P(u1, v), P(u1, v + 0.03), P(u0, v + 0.03)}, hex(0x2c2c34));
        }
        // Lower body and bumper, the wide rear deck, the cabin narrowing to the roof.
        l.poly_ramp(
            {P(-1, 0.3), P(-0.98, 0.62), P(0.98, 0.62), P(1, 0.3), P(0.9, 0.12), P(-0.9, 0.12)},
            body, P(0, 0.1), P(0, 0.62));
        l.poly_ramp({P(-0.98, 0.62), P(-0.86, 0.74), P(0.86, 0.74), P(0.98, 0.62)}, body, P(0, 0.6),
                    P(0, 0.76));
        l.poly_ramp({P(-0.7, 0.74), P(-0.5, 1.02), P(0.5, 1.02), P(0.7, 0.74)}, body, P(0, 0.72),
                    P(0, 1.05));
        l.poly({P(-0.58, 0.76), P(-0.44, 0.97), P(0.44, 0.97), P(0.58, 0.76)}, hex(0x1a2238));
        l.poly({P(-0.3, 0.95), P(-0.15, 0.95), P(-0.32, 0.78), P(-0.46, 0.78)},
               hex(0x50607c));  // reflection
        // The rear panel: black slats between two wide lamps.
        l.poly({P(-0.88, 0.32), P(0.88, 0.32), P(0.88, 0.56), P(-0.88, 0.56)}, hex(0x141418));
        for (double v = 0.36; v < 0.54; v += 0.06)
            l.poly({P(-0.5, v), P(0.5, v), P(0.5, v + 0.02), P(-0.5, v + 0.02)}, hex(0x3a3a44));
        for (double side : {-1.0, 1.0}) {
            double a = side * 0.86, b = side * 0.54;
            l.poly({P(std::min(a, b), 0.34), P(std::max(a, b), 0.34), P(std::max(a, b), 0.54),
                    P(std::min(a, b), 0.54)},
                   hex(0xff2a1a));
            l.poly({P(std::min(a, b), 0.47), P(std::max(a, b), 0.47), P(std::max(a, b), 0.53),
                    P(std::min(a, b), 0.53)},
                   hex(0xffa080));
        }
        l.poly({P(-0.2, 0.16), P(0.2, 0.16), P(0.2, 0.3), P(-0.2, 0.3)}, hex(0xf0f0e0));
        if (player) {
            l.poly({P(-0.95, 1.02), P(0.95, 1.02), P(0.95, 0.94), P(-0.95, 0.94)},
                   body[1]);  // spoiler
            l.poly({P(-0.75, 0.94), P(-0.68, 0.94), P(-0.68, 0.74), P(-0.75, 0.74)}, hex(0x202024));
            l.poly({P(0.68, 0.94), P(0.75, 0.94), P(0.75, 0.74), P(0.68, 0.74)}, hex(0x202024));
            l.blob(cx - 0.42 * w, base - 0.14 * h, 2.2 * s, 1.6 * s,
                   {hex(0x202024), hex(0x8a8a94), hex(0xd0d0d8)});
            l.blob(cx + 0.42 * w, base - 0.14 * h, 2.2 * s, 1.6 * s,
                   {hex(0x202024), hex(0x8a8a94), hex(0xd0d0d8)});
        }
    };
    Layer cars(W, H);
    const Ramp blue = {hex(0x10205a), hex(0x2040b0), hex(0x4a78e8), hex(0xa0c0ff)};
    const Ramp yellow = {hex(0x6a5010), hex(0xc0a020), hex(0xf0d840), hex(0xfff0a0)};
    const Ramp red = {hex(0x4a0808), hex(0x9a1010), hex(0xd82020), hex(0xff7060), hex(0xffd0c0)};
    {
        const Proj& p = pr[24];
        car(cars, p.x - p.w * 0.45, p.y, p.scale * 9, yellow, false);
        const Proj& q = pr[8];
        car(cars, q.x + q.w * 0.4, q.y, q.scale * 9, blue, false);
    }
    // The player's shadow on the tarmac, then the car.
    fill_ellipse(img, 160, 188, 58, 6, hex(0x2a2a30), 0.8, false);
    car(cars, 160, 188, 1.6, red, true);
    cars.composite(img, 0.3);
    // A puff of dust behind the wheels.
    for (int k = 0; k < 5; ++k)
        glow(img, 118 + k * 21 % 90, 189 + (k % 2), 8, rgb(200, 190, 170), 0.35, 1.5);

    // Dashboard numbers in the sky, as the arcade games have them.
    auto big = [&](int x, int y, const std::string& s, V3 c) {
        draw_text(img, x + 1, y + 1, s, hex(0x101020), 2, 6, true);
        draw_text(img, x, y, s, c, 2, 6, true);
    };
    draw_text(img, 8, 6, "ID\xC5\x90", hex(0xffffff), 1, 6, true);
    big(8, 16, "47", hex(0xffe040));
    draw_text(img, 134, 6, "P\xC3\x81LYA", hex(0xffffff), 1, 6, true);
    big(134, 16, "2/3", hex(0x60ff80));
    draw_text(img, 252, 6, "HELY", hex(0xffffff), 1, 6, true);
    big(252, 16, "3.", hex(0xff8060));
    // Speed: a bar of lamps and the number.
    fill_rect(img, 238, 160, 314, 194, hex(0x101018));
    fill_rect(img, 238, 160, 314, 160, hex(0x6a6a80));
    for (int k = 0; k < 12; ++k) {
        V3 c = k < 7 ? hex(0x40e060) : k < 10 ? hex(0xf0e040) : hex(0xff4030);
        fill_rect(img, 242 + k * 6, 164, 245 + k * 6, 170, k < 10 ? c : c * 0.3);
    }
    big(244, 175, "243", hex(0xffffff));
    draw_text(img, 282, 182, "KM/H", hex(0xa0a0c0));
    Quant q;
    q.dither = Dither::None;
    return quantize(img, q);
}

}  // namespace picgen
