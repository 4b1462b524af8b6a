// A first-person dungeon crawler view: a textured ray-cast corridor lit by torches, a side
// room, an iron-bound door at the end, and the game's status bar with map and inventory.
#include "gfx/gfx.h"
#include "gfx/pixel.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 320, H = 200, kViewH = 158, T = 64;

// B brick, M mossy brick, T brick with a torch, D door, G grate; '.' floor.
const char* kMap[16] = {
    "################", "#......#.......#", "#......#.......#", "#......B.......#",
    "#......B.......#", "#BBBB..BMBB#####", "#..............#", "#BBTBBBBMBTBBBB#",
    "#.............D#", "#BBMBBBBBB..TBB#", "#..............#", "################",
    "#..............#", "#..............#", "#..............#", "################"};

struct Tex {
    std::vector<V3> px = std::vector<V3>(T * T);
    V3 at(int x, int y) const { return px[size_t(y & (T - 1)) * T + (x & (T - 1))]; }
};

Tex brick(bool moss, bool torch) {
    Tex t;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            int row = y / 10, bx = (x + (row % 2) * 8) % 16, by = y % 10;
            double n = noise2(x * 0.35, y * 0.35, 61) * 0.5 + noise2(x * 1.1, y * 1.1, 62) * 0.5;
            double tone = 0.5 + 0.5 * noise2(double((x + (row % 2) * 8) / 16) * 3.1, row * 2.7, 63);
            V3 c = mix(hex(0x5a5048), hex(0x8a7c6c), clamp01(tone * 0.7 + n * 0.4));
            if (bx == 0 || by == 0)
                c = hex(0x2a241e);
            else if (by == 1 || bx == 1)
                c = c * 1.15;
            else if (by == 9 || bx == 15)
                c = c * 0.75;
            if (moss) {
                double m = noise2(x * 0.12, y * 0.12, 64) + 0.4 * noise2(x * 0.5, y * 0.5, 65) +
                           (y - 32) / 64.0;
                if (m > 0.35) c = mix(c, mix(hex(0x2a4a1c), hex(0x4a7a2a), clamp01(n + 0.5)), 0.85);
            }
            t.px[size_t(y) * T + x] = c;
        }
    if (torch) {
        // Iron bracket and a burning torch in the middle of the wall.
        for (int y = 30; y < 46; ++y)
            for (int x = 30; x < 34; ++x)
                t.px[size_t(y) * T + x] = x == 30 ? hex(0x5a3a20) : hex(0x7a5028);
        for (int x = 27; x < 37; ++x) t.px[size_t(40) * T + x] = hex(0x303034);
        for (int y = 14; y < 30; ++y)
            for (int x = 26; x < 38; ++x) {
                double dx = (x - 31.5) / (5.5 - (30 - y) * 0.25), dy = (30 - y) / 16.0;
                if (std::fabs(dx) + dy * dy > 1) continue;
                double heat = 1 - std::fabs(dx) * 0.6 - dy * 0.7;
                t.px[size_t(y) * T + x] =
                    ramp({hex(0xa01800), hex(0xf06010), hex(0xffc040), hex(0xffffd0)}, heat) * 1.6;
            }
    }
    return t;
}

Tex door() {
    Tex t;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            int plank = x / 11;
            double grain =
                noise2(x * 0.6 + plank * 7, y * 0.08, 71) * 0.6 + noise2(x * 2, y * 0.3, 72) * 0.3;
            V3 c = mix(hex(0x4a2c14), hex(0x8a5a2c), clamp01(0.5 + grain));
            if (x % 11 == 0) c = hex(0x24140a);
            if ((y >= 10 && y < 15) || (y >= 48 && y < 53)) {
                c = (y == 10 || y == 48) ? hex(0x8a8a90) : hex(0x4a4a52);
                if (x % 8 == 4 && (y == 12 || y == 50)) c = hex(0xb0b0b8);
            }
            if (x < 3 || x > 60 || y < 2) c = hex(0x3a3a40);
            t.px[size_t(y) * T + x] = c;
        }
    for (int a = 0; a < 60; ++a) {  // the ring handle
        double ang = a * kPi / 30;
        int x = 46 + int(std::lround(std::cos(ang) * 4)),
            y = 34 + int(std::lround(std::sin(ang) * 4));
        t.px[size_t(y) * T + x] = hex(0xb0a070);
    }
    return t;
}

Tex flagstones() {
    Tex t;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            bool joint = x % 32 == 0 || y % 32 == 0 || (x % 32 == 16 && y / 32 == 1);
            double n = noise2(x * 0.2, y * 0.2, 81) * 0.5 + noise2(x, y, 82) * 0.25;
            double tone = 0.5 + 0.5 * noise2(double(x / 32) * 3, double(y / 32) * 3, 83);
            V3 c = mix(hex(0x3a3a44), hex(0x6a6672), clamp01(tone * 0.6 + n));
            if (joint) c = hex(0x1c1a20);
            t.px[size_t(y) * T + x] = c;
        }
    return t;
}

Tex beams() {
    Tex t;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            double grain = noise2(x * 0.08, y * 0.7, 91) * 0.5 + noise2(x * 0.3, y * 2, 92) * 0.2;
            V3 c = mix(hex(0x24160c), hex(0x4a2e18), clamp01(0.5 + grain));
            if (y % 16 == 0) c = hex(0x100a06);
            t.px[size_t(y) * T + x] = c;
        }
    return t;
}

// Torches are lights on the walls; the light falls off with distance.
struct Torch {
    double x, y;
};

}  // namespace

Picture make_labirintus() {
    Image img(W, H);
    const Tex tb = brick(false, false), tm = brick(true, false), tt = brick(false, true),
              td = door();
    const Tex fl = flagstones(), ce = beams();
    std::vector<Torch> torches;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (kMap[y][x] == 'T') torches.push_back({x + 0.5, y + (y < 8 ? 1.1 : -0.1)});
    auto light_at = [&](double x, double y, double dist) {
        V3 l = V3(0.16, 0.16, 0.22) * std::exp(-dist * 0.05);  // cold ambient
        for (const Torch& t : torches) {
            double d2 = (x - t.x) * (x - t.x) + (y - t.y) * (y - t.y);
            l += rgb(255, 170, 90) * (1.5 / (1 + d2 * 0.9));
        }
        return l * std::exp(-dist * 0.06);
    };

    const double px = 8.0, py = 8.45, ang = 0.04, fov = 0.66;
    const double dx = std::cos(ang), dy = std::sin(ang);
    const double plx = -dy * fov, ply = dx * fov;
    const double horizon = kViewH / 2.0;
    for (int x = 0; x < W; ++x) {
        double cam = 2.0 * (x + 0.5) / W - 1;
        double rx = dx + plx * cam, ry = dy + ply * cam;
        int mx = int(px), my = int(py);
        double ddx = std::fabs(1 / rx), ddy = std::fabs(1 / ry);
        int sx = rx < 0 ? -1 : 1, sy = ry < 0 ? -1 : 1;
        double sdx = rx < 0 ? (px - mx) * ddx : (mx + 1 - px) * ddx;
        double sdy = ry < 0 ? (py - my) * ddy : (my + 1 - py) * ddy;
        int side = 0;
        char cell = '#';
        for (int i = 0; i < 64; ++i) {
            if (sdx < sdy) {
                sdx += ddx;
                mx += sx;
                side = 0;
            } else {
                sdy += ddy;
                my += sy;
                side = 1;
            }
            cell = kMap[my][mx];
            if (cell != '.') break;
        }
        double dist = side == 0 ? sdx - ddx : sdy - ddy;
        double hitx = side == 0 ? py + dist * ry : px + dist * rx;
        hitx -= std::floor(hitx);
        int texx = int(hitx * T);
        if ((side == 0 && rx > 0) || (side == 1 && ry < 0)) texx = T - 1 - texx;
        const Tex& tex = cell == 'M' ? tm : cell == 'T' ? tt : cell == 'D' ? td : tb;
        double line = kViewH / dist;
        int y0 = int(std::ceil(horizon - line / 2)), y1 = int(std::floor(horizon + line / 2));
        double wx = px + dist * rx, wy = py + dist * ry;
        V3 lit = light_at(wx, wy, dist) * (side == 1 ? 0.78 : 1.0);
        for (int y = std::max(0, y0); y <= std::min(kViewH - 1, y1); ++y) {
            int texy = int((y + 0.5 - (horizon - line / 2)) / line * T);
            V3 c = tex.at(texx, texy);
            bool flame =
                cell == 'T' && texy < 31 && texy > 13 && texx > 25 && texx < 38 && luma(c) > 0.7;
            img.at(x, y) = flame ? c : c * lit;
        }
        // Floor and ceiling below and above the wall slice.
        for (int y = std::max(0, y1 + 1); y < kViewH; ++y) {
            double rowd = (kViewH / 2.0) / (y + 0.5 - horizon);
            double fx = px + rowd * rx, fy = py + rowd * ry;
            V3 lf = light_at(fx, fy, rowd);
            img.at(x, y) = fl.at(int(fx * T), int(fy * T)) * lf;
            int cy = kViewH - 1 - y;
            if (cy < y0 && cy >= 0) img.at(x, cy) = ce.at(int(fx * T), int(fy * T)) * (lf * 0.8);
        }
    }

    // The flames throw a soft halo on everything around them.
    {
        Image halo(W, kViewH);
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < W; ++x) {
                V3 c = img.at(x, y);
                if (c.x > 0.95 && c.y > 0.5 && c.z < 0.5) halo.at(x, y) = rgb(255, 140, 40);
            }
        blur(halo, 4);
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < W; ++x) img.at(x, y) += halo.at(x, y) * 1.6;
    }
    // Status bar: carved stone with health, the map and what is carried.
    for (int y = kViewH; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double n = noise2(x * 0.25, y * 0.25, 101) * 0.6 + noise2(x, y, 102) * 0.2;
            img.at(x, y) =
                dither_ramp({hex(0x3a3630), hex(0x524c44), hex(0x6a6258)}, 0.5 + n, x, y);
        }
    fill_rect(img, 0, kViewH, W - 1, kViewH, hex(0x8a8276));
    fill_rect(img, 0, kViewH + 1, W - 1, kViewH + 1, hex(0x1a1814));
    auto inset = [&](int x0, int y0, int x1, int y1) {
        fill_rect(img, x0, y0, x1, y1, hex(0x141210));
        fill_rect(img, x0, y0, x1, y0, hex(0x0c0a08));
        fill_rect(img, x0, y0, x0, y1, hex(0x0c0a08));
        fill_rect(img, x0, y1, x1, y1, hex(0x8a8276));
        fill_rect(img, x1, y0, x1, y1, hex(0x8a8276));
    };
    // Health with a heart.
    inset(6, 165, 96, 194);
    Layer heart(W, H);
    heart.blob(15, 176, 4, 4, {hex(0x600808), hex(0xc01818), hex(0xff6060)});
    heart.blob(22, 176, 4, 4, {hex(0x600808), hex(0xc01818), hex(0xff6060)});
    heart.poly({{11.5, 177}, {25.5, 177}, {18.5, 187}}, hex(0xb01414));
    heart.composite(img, 0.3);
    draw_text(img, 31, 168, "\xC3\x89LET", hex(0xd8c8a8));
    fill_rect(img, 31, 178, 91, 183, hex(0x300808));
    fill_rect(img, 31, 178, 31 + 52, 183, hex(0xd02020));
    fill_rect(img, 31, 178, 31 + 52, 178, hex(0xff7070));
    draw_text(img, 31, 186, "87/100", hex(0xa89878));
    // The automap: corridors seen so far, and the player's arrow.
    inset(104, 163, 168, 196);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            char c = kMap[y][x];
            if (y > 11) continue;
            V3 col = c == '.' ? hex(0x2c4a6a) : c == 'D' ? hex(0xc08030) : hex(0x8a9ab0);
            if (c != '.' && !(y == 7 || y == 9 || y == 11)) col = hex(0x4a5464);
            fill_rect(img, 112 + x * 3, 165 + y * 3, 113 + x * 3, 166 + y * 3, col);
        }
    fill_rect(img, 136, 189, 137, 191, hex(0xffff60));
    img.set(138, 190, hex(0xffff60));
    draw_text(img, 152, 187, "\xC3\x89", hex(0xe0d0b0));
    // Inventory: a key, a potion, a scroll, gold.
    inset(176, 163, 314, 196);
    for (int s = 0; s < 4; ++s) fill_rect(img, 180 + s * 26, 167, 202 + s * 26, 189, hex(0x201c18));
    Layer inv(W, H);
    inv.tube(184, 178, 3.5, 184, 178, 3.5, {hex(0x6a5010), hex(0xd0a030), hex(0xfff0a0)});
    inv.rect(187, 177, 198, 179, hex(0xd0a030));
    inv.rect(194, 180, 195, 183, hex(0xd0a030));
    inv.rect(197, 180, 198, 182, hex(0xd0a030));
    inv.blob(217, 181, 6, 6, {hex(0x500818), hex(0xb01838), hex(0xff6080), hex(0xffd0e0)});
    inv.rect(215, 170, 219, 175, hex(0xa0c0d0));
    inv.rect(214, 169, 220, 170, hex(0x8a6a40));
    inv.poly_ramp({{236, 172}, {252, 172}, {252, 186}, {236, 186}},
                  {hex(0x8a7a50), hex(0xd8c890), hex(0xf8f0d0)}, {236, 0}, {252, 0});
    for (int k = 0; k < 4; ++k)
        inv.rect(239, 175 + k * 3, 249 - (k % 2) * 3, 175 + k * 3, hex(0x5a4a30));
    for (int k = 0; k < 5; ++k)
        inv.blob(264 + (k % 3) * 5, 184 - (k / 3) * 4, 3.2, 2.2,
                 {hex(0x7a5a10), hex(0xe0b030), hex(0xfff4a0)});
    inv.composite(img, 0.3);
    draw_text(img, 282, 170, "240", hex(0xf0d060));
    draw_text(img, 282, 180, "ARANY", hex(0xa89878));
    Quant q;
    q.dither = Dither::None;
    return quantize(img, q);
}

}  // namespace picgen
