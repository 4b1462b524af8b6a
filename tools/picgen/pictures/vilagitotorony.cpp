// A lighthouse on a sea cliff at night: moonlit clouds, the lamp's beam cutting through the
// haze over the water, surf breaking white at the foot of the rocks.
#include <array>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480, HY = 306;
constexpr double kMoonX = 168, kMoonY = 92, kLampX = 500, kLampY = 117;

double cliff_top(double x) {
    // The headland: rising from the sea at the left edge of the rocks to a shoulder.
    double t = clamp01((x - 360) / 90.0);
    return lerp(HY + 2, 252, smoothstep(0, 1, t)) + 10 * fbm2(x * 0.02, 1.5, 4, 701) +
           (x > 560 ? (x - 560) * 0.25 : 0);
}

V3 sky(int x, int y) {
    double t = y / double(HY);
    V3 c = ramp({hex(0x02040e), hex(0x06102a), hex(0x0e1c40), hex(0x1c2c54), hex(0x2a3a60)}, t);
    double dm = hyp(x - kMoonX, y - kMoonY);
    c += rgb(90, 110, 150) * (0.5 * std::exp(-dm / 110.0));
    // Clouds: dark banks with bright edges where the moon shines through.
    double n = fbm2(x * 0.004, y * 0.011, 6, 702) + 0.2 * fbm2(x * 0.015, y * 0.03, 3, 703);
    double dens = smoothstep(0.05, 0.4, n) * (1 - smoothstep(240, 300, y));
    if (dens > 0) {
        double lit = std::exp(-dm / 150.0) * (1 - smoothstep(0.15, 0.45, n)) * 1.4;
        V3 cc = mix(hex(0x0a1224), hex(0x8ea0c4), clamp01(lit));
        c = mix(c, cc, dens * 0.92);
    }
    return c;
}

}  // namespace

Picture make_vilagitotorony() {
    Image img(W, H);
    Random rng(1881);
    for (int y = 0; y <= HY; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = sky(x, y);
    for (int i = 0; i < 220; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(0, 220);
        double b = std::pow(rng.real(), 2);
        if (luma(img.at(x, y)) < 0.2) img.at(x, y) += V3(0.7, 0.75, 0.9) * (0.3 + 0.7 * b);
    }
    // The moon behind a thin veil.
    for (int y = int(kMoonY) - 22; y <= int(kMoonY) + 22; ++y)
        for (int x = int(kMoonX) - 22; x <= int(kMoonX) + 22; ++x) {
            double d = hyp(x + 0.5 - kMoonX, y + 0.5 - kMoonY);
            double cov = clamp01(19 - d + 0.5);
            if (cov <= 0) continue;
            double mare = fbm2(x * 0.08, y * 0.08, 3, 704);
            V3 c = mix(hex(0xf4f0e0), hex(0xc8c4bc), smoothstep(0.0, 0.4, mare));
            img.blend(x, y, c, cov * 0.95);
        }
    glow(img, kMoonX, kMoonY, 70, rgb(150, 170, 210), 0.35, 2);

    // The sea: moonlight on the swell, a glitter path, the horizon haze.
    for (int y = HY + 1; y < H; ++y) {
        double dy = y - HY;
        for (int x = 0; x < W; ++x) {
            double v = 700 / dy, u = (x - 320) / dy * 6;
            double wave = fbm2(u * 0.25, v * 2.2, 4, 705);
            V3 c = mix(hex(0x0e1a34), hex(0x040812), clamp01(dy / 160.0));
            c += rgb(60, 80, 120) * (0.4 * std::exp(-dy / 14.0));
            double path = std::exp(-std::pow((x - kMoonX) / (10 + dy * 0.7), 2));
            double glint = smoothstep(0.15, 0.45, wave + 0.15 * noise2(u * 0.8, v * 6, 706));
            c += rgb(200, 210, 230) * (glint * path * 0.8);
            c += rgb(40, 60, 100) * (smoothstep(0.2, 0.5, wave) * 0.25);
            img.at(x, y) = c;
        }
    }

    // The beam: a cone of light through the haze, brightest near the lamp.
    const double bdx = -0.965, bdy = 0.262;  // pointing left and a little down, over the sea
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double px = x - kLampX, py = y - kLampY;
            double along = px * bdx + py * bdy, across = std::fabs(-px * bdy + py * bdx);
            if (along <= 0) continue;
            double width = 6 + along * 0.11;
            double k = std::exp(-std::pow(across / width, 2) * 1.6);
            double haze = 0.75 + 0.25 * fbm2(x * 0.01, y * 0.02, 4, 707);
            double fall = 1 / (1 + along * 0.004);
            double a = k * haze * fall * 0.55;
            if (y > HY) a *= 0.35;  // thinner over the water
            img.at(x, y) += rgb(255, 236, 190) * a;
        }
    // The short back beam towards the viewer's right.
    for (int y = 40; y < 200; ++y)
        for (int x = int(kLampX); x < W; ++x) {
            double px = x - kLampX, py = y - kLampY;
            double along = px * 0.98 - py * 0.2, across = std::fabs(px * 0.2 + py * 0.98);
            if (along <= 0) continue;
            double k = std::exp(-std::pow(across / (4 + along * 0.08), 2) * 1.6);
            img.at(x, y) += rgb(255, 236, 190) * (k * 0.25 / (1 + along * 0.01));
        }

    // The cliff: a grassy top, a rock face leaning out towards the sea, strata and moonlit ledges.
    auto face_x = [](double y) {
        return 396 - (y - 256) * 0.42 + 14 * fbm2(y * 0.02, 7.7, 4, 713) +
               6 * noise2(y * 0.12, 2, 714);
    };
    for (int y = 200; y < H; ++y)
        for (int x = 300; x < W; ++x) {
            double top = cliff_top(x), fx = face_x(y);
            if (y + 1 < top || x + 1 < fx) continue;
            double cov = clamp01(y + 1 - top) * clamp01(x + 1 - fx);
            double depth = y - top, in = x - fx;
            double rock = fbm2(x * 0.025, y * 0.06, 5, 708);
            double strata = 0.5 + 0.5 * std::sin(y * 0.22 + rock * 4 + x * 0.01);
            // The face turned to the moon catches light near its edge.
            double lit = clamp01(0.3 + rock * 0.6 + strata * 0.2 - in / 700.0) *
                         (0.55 + 0.45 * std::exp(-in / 50.0));
            V3 c = mix(hex(0x07080e), hex(0x404860), lit);
            if (depth < 6 + 3 * noise2(x * 0.2, 0, 710))
                c = mix(hex(0x0e1a12), hex(0x2e4a34), clamp01(0.5 + rock));
            img.at(x, y) = mix(img.at(x, y), c, cov);
        }
    // Rocks standing in the surf, and the foam where the sea meets the face.
    for (auto [bx, by, br] :
         {std::array<double, 3>{300, 330, 16}, {262, 352, 10}, {334, 372, 20}, {236, 318, 6}})
        for (int y = int(by - br); y <= int(by + br * 0.3); ++y)
            for (int x = int(bx - br * 1.4); x <= int(bx + br * 1.4); ++x) {
                double d = hyp((x - bx) / 1.4, y - by) + 3 * noise2(x * 0.2, y * 0.2, 715);
                if (d > br) continue;
                double lit = clamp01(0.5 - (x - bx) / (br * 2.5) - (y - by) / (br * 2));
                img.at(x, y) = mix(hex(0x06070c), hex(0x3a4258), lit);
            }
    for (int y = HY - 4; y < H; ++y)
        for (int x = 200; x < W; ++x) {
            double d = x < face_x(y) + 3 ? std::fabs(x - face_x(y) + 1) : 99;
            for (auto [bx, by, br] : {std::array<double, 3>{300, 330, 16},
                                      {262, 352, 10},
                                      {334, 372, 20},
                                      {236, 318, 6}})
                if (y > by - br * 0.2 && y < by + br * 0.5)
                    d = std::min(d, std::fabs(hyp((x - bx) / 1.4, y - by) - br));
            double foam =
                std::exp(-d / 3.5) * smoothstep(0.0, 0.3, noise2(x * 0.12, y * 0.2, 712) + 0.35);
            if (y < HY) foam *= clamp01((y - (HY - 4)) / 4.0);
            img.at(x, y) = mix(img.at(x, y), hex(0xc8d4e4), clamp01(foam));
        }

    // Keeper's house with a lit window.
    fill_polygon(img, {{540, 252}, {586, 252}, {586, 226}, {540, 226}}, hex(0x282c3c));
    fill_polygon(img, {{536, 227}, {563, 208}, {590, 227}}, hex(0x3a1a1c));
    fill_polygon(img, {{552, 234}, {562, 234}, {562, 244}, {552, 244}}, hex(0xffd070));
    glow(img, 557, 239, 26, rgb(255, 180, 80), 0.35, 2);
    // The tower: tapering, red and white bands, the gallery and the lamp room.
    const double base = 258, top = 132, w0 = 20, w1 = 13;
    for (int y = int(top); y <= int(base); ++y)
        for (int x = int(kLampX - w0 - 1); x <= int(kLampX + w0 + 1); ++x) {
            double t = (y - top) / (base - top);
            double half = lerp(w1, w0, t);
            double u = (x + 0.5 - kLampX) / half;
            double cov = clamp01((half - std::fabs(x + 0.5 - kLampX)) + 0.5);
            if (cov <= 0) continue;
            bool red = int((y - top) / 21) % 2 == 0;
            V3 paint = red ? hex(0xa02424) : hex(0xe8e4dc);
            // Moon from the left: the left flank lit, the right in shadow.
            double lit = clamp01(0.55 - 0.55 * u);
            V3 c = paint * (0.12 + 0.55 * lit);
            img.blend(x, y, c, cov);
        }
    for (int k = 0; k < 3; ++k)
        fill_polygon(img,
                     {{kLampX - 2, 160.0 + k * 30},
                      {kLampX + 2, 160.0 + k * 30},
                      {kLampX + 2, 166.0 + k * 30},
                      {kLampX - 2, 166.0 + k * 30}},
                     hex(0xffd070));
    fill_polygon(img,
                 {{kLampX - 19, 132}, {kLampX + 19, 132}, {kLampX + 19, 128}, {kLampX - 19, 128}},
                 hex(0x1a1c24));
    for (int k = -9; k <= 9; ++k)
        fill_polygon(img,
                     {{kLampX + k * 2.0, 128},
                      {kLampX + k * 2.0 + 0.8, 128},
                      {kLampX + k * 2.0 + 0.8, 121},
                      {kLampX + k * 2.0, 121}},
                     hex(0x1a1c24));
    fill_polygon(
        img, {{kLampX - 20, 121}, {kLampX + 20, 121}, {kLampX + 20, 119.5}, {kLampX - 20, 119.5}},
        hex(0x1a1c24));
    fill_polygon(img, {{kLampX - 9, 128}, {kLampX + 9, 128}, {kLampX + 9, 109}, {kLampX - 9, 109}},
                 hex(0xfff0c0));
    fill_polygon(img, {{kLampX - 9, 128}, {kLampX - 7, 128}, {kLampX - 7, 109}, {kLampX - 9, 109}},
                 hex(0x202028));
    fill_polygon(img, {{kLampX + 7, 128}, {kLampX + 9, 128}, {kLampX + 9, 109}, {kLampX + 7, 109}},
                 hex(0x202028));
    fill_polygon(img, {{kLampX - 12, 109}, {kLampX, 96}, {kLampX + 12, 109}}, hex(0x202028));
    fill_polygon(img, {{kLampX - 1, 96}, {kLampX + 1, 96}, {kLampX + 1, 89}, {kLampX - 1, 89}},
                 hex(0x202028));
    glow(img, kLampX, kLampY, 60, rgb(255, 230, 170), 0.9, 2.5);
    glow(img, kLampX, kLampY, 14, rgb(255, 255, 240), 1.0, 1.5);

    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.8;
    return quantize(img, q);
}

}  // namespace picgen
