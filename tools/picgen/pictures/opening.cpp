// The title card: extruded chrome letters over a sunset sea, the sun flaring into the lens.
#include "gfx/chrome.h"
#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480, HY = 318;  // horizon row
constexpr double kSunX = 452, kSunY = HY - 9, kSunR = 24;

V3 sky_gradient(double y) {
    static const std::vector<V3> stops = {hex(0x06061a), hex(0x140e3a), hex(0x2c1858),
                                          hex(0x5a2070), hex(0x9a3078), hex(0xd85a64),
                                          hex(0xf89a50), hex(0xffd27a), hex(0xfff0b0)};
    double t = clamp01(y / HY);
    return ramp(stops, std::pow(t, 1.6));
}

// Sky with clouds, stars, the sun and the hills: also what the sea reflects.
Image make_sky() {
    Image sky(W, HY + 1);
    Random rng(77);
    for (int y = 0; y <= HY; ++y)
        for (int x = 0; x < W; ++x) {
            V3 c = sky_gradient(y);
            double dsun = std::hypot((x - kSunX) * 0.55, (y - kSunY) * 1.6);
            c += rgb(255, 150, 60) * (0.55 * std::exp(-dsun / 60.0));
            c += rgb(255, 220, 160) * (0.35 * std::exp(-std::hypot(x - kSunX, y - kSunY) / 22.0));
            // Long thin clouds lit from below, brightest near the sun.
            double band = smoothstep(120, 190, y) * (1 - smoothstep(285, 310, y));
            double n = fbm2(x * 0.0032, y * 0.034, 5, 41) + 0.25 * fbm2(x * 0.012, y * 0.07, 3, 42);
            double dens = smoothstep(0.08, 0.42, n) * band;
            if (dens > 0) {
                double below = fbm2(x * 0.0032, (y + 4) * 0.034, 5, 41) +
                               0.25 * fbm2(x * 0.012, (y + 4) * 0.07, 3, 42);
                double edge = clamp01((n - below) * 6);  // the cloud thins below: its lit underside
                double near = std::exp(-std::fabs(x - kSunX) / 220.0);
                V3 dark = mix(hex(0x3a1848), hex(0x70284a), smoothstep(150, 300, y));
                V3 lit = mix(hex(0xff7a5a), hex(0xffd090), near);
                V3 cc = mix(dark, lit, clamp01(edge * (0.5 + near) + near * 0.3));
                c = mix(c, cc, dens * 0.9);
            }
            sky.at(x, y) = c;
        }
    for (int i = 0; i < 260; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(0, 170);
        double b = rng.real() * (1 - y / 190.0);
        sky.at(x, y) += V3(0.8, 0.85, 1.0) * b;
        if (b > 0.6) glow(sky, x + 0.5, y + 0.5, 2.5, rgb(180, 200, 255), 0.4, 1);
    }
    // The sun, a little squashed by the air near the horizon.
    for (int y = int(kSunY - kSunR - 2); y <= int(kSunY + kSunR + 2); ++y)
        for (int x = int(kSunX - kSunR - 2); x <= int(kSunX + kSunR + 2); ++x) {
            double d = std::hypot(x + 0.5 - kSunX, (y + 0.5 - kSunY) * 1.12);
            double cov = clamp01(kSunR - d + 0.5);
            if (cov > 0 && y <= HY)
                sky.blend(x, y, mix(rgb(255, 255, 236), rgb(255, 200, 110), std::pow(d / kSunR, 3)),
                          cov);
        }
    // Far hills in haze on the left, a rocky island on the right.
    for (int x = 0; x < W; ++x) {
        double far = x < 380 ? 34 + 30 * fbm2(x * 0.008, 3.3, 4, 51) + 22 * (1 - x / 380.0) -
                                   40 * smoothstep(300, 380, x)
                             : -1;
        double near =
            x < 230 ? 16 + 14 * fbm2(x * 0.015, 7.7, 4, 52) - 26 * smoothstep(150, 230, x) : -1;
        double isl = x > 560 ? 22 * std::sqrt(std::max(0.0, 1 - std::pow((x - 610) / 52.0, 2))) +
                                   6 * fbm2(x * 0.05, 1, 3, 53)
                             : -1;
        for (int y = 0; y <= HY; ++y) {
            double up = HY - y + 0.5;
            if (far > up)
                sky.at(x, y) = mix(hex(0x5a2a62), sky_gradient(y), 0.35 + 0.3 * (1 - up / 60));
            if (near > up) sky.at(x, y) = mix(hex(0x24102c), hex(0x3a1838), up / 30);
            if (isl > up) sky.at(x, y) = mix(hex(0x1a0c22), hex(0x30163a), up / 24);
        }
    }
    return sky;
}

void draw_sea(Image& img, const Image& sky) {
    for (int y = HY + 1; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            V3 sum;
            for (int k = 0; k < 4; ++k) {
                double sx = x + 0.25 + 0.5 * (k & 1), dy = y + 0.25 + 0.5 * (k >> 1) - HY - 0.5;
                // Ground plane coordinates: ripples long sideways, shrinking with distance.
                double v = 900.0 / dy, u = (sx - 320) / dy * 9.0;
                double nx = fbm2(u * 0.18, v * 1.6, 3, 61),
                       ny = fbm2(u * 0.12 + 40, v * 2.4, 4, 62);
                double ry = HY - dy * 0.95 + ny * (1.5 + dy * 0.16), rx = sx + nx * (1 + dy * 0.05);
                V3 refl = sky.sample(rx, std::clamp(ry, 0.0, double(HY)));
                double fres = 0.45 + 0.5 * std::pow(1 - dy / (H - HY), 2);
                V3 water = mix(hex(0x1c1236), hex(0x0c0a1e), dy / (H - HY));
                V3 c = water * (1 - fres) + refl * fres;
                // The sun's path: wave faces turned towards it flash as short horizontal dashes.
                double path = std::exp(-std::pow((sx - kSunX) / (16 + dy * 0.9), 2));
                double facet =
                    noise2(u * 0.22, v * 4.5, 63) * 0.7 + noise2(u * 0.5, v * 9.0, 64) * 0.3;
                double g = smoothstep(0.08, 0.42, facet) * path;
                c += rgb(255, 214, 150) * (g * (1.5 - dy / (H - HY) * 0.6));
                sum += c;
            }
            img.at(x, y) = sum / 4.0;
        }
    // A soft bright line where the sun meets the water.
    for (int x = 0; x < W; ++x) {
        double a = std::exp(-std::pow((x - kSunX) / 60.0, 2));
        img.at(x, HY + 1) += rgb(255, 200, 120) * (0.5 * a);
    }
}

void lens_flare(Image& img) {
    // Ghosts along the line from the sun through the centre of the picture.
    double cx = W / 2.0, cy = H / 2.0;
    struct Ghost {
        double k, r, a;
        V3 c;
    };
    const Ghost ghosts[] = {{0.35, 10, 0.25, hex(0xffa040)}, {0.62, 26, 0.12, hex(0x60ff90)},
                            {0.78, 7, 0.3, hex(0xa0c0ff)},   {1.25, 34, 0.09, hex(0xff60c0)},
                            {1.45, 14, 0.18, hex(0x80a0ff)}, {1.9, 50, 0.07, hex(0xffc060)}};
    for (const Ghost& g : ghosts) {
        double gx = kSunX + (cx - kSunX) * g.k * 2, gy = kSunY + (cy - kSunY) * g.k * 2;
        for (int y = int(gy - g.r - 2); y <= int(gy + g.r + 2); ++y)
            for (int x = int(gx - g.r - 2); x <= int(gx + g.r + 2); ++x) {
                if (!img.inside(x, y)) continue;
                double d = std::hypot(x + 0.5 - gx, y + 0.5 - gy) / g.r;
                if (d > 1.05) continue;
                double ring = clamp01((1.05 - d) * g.r) * (0.5 + 0.5 * d * d);
                img.at(x, y) += g.c * (g.a * ring);
            }
    }
    // Streak across the lens and a few rays.
    for (int x = 0; x < W; ++x) {
        double a = std::exp(-std::fabs(x - kSunX) / 140.0);
        for (int dy = -2; dy <= 2; ++dy)
            img.add(x, int(kSunY) + dy, rgb(255, 200, 150) * (a * 0.35 * (1 - std::abs(dy) / 3.0)));
    }
    for (int k = 0; k < 6; ++k) {
        double ang = k * kPi / 3 + 0.3;
        for (double r = kSunR; r < 110; r += 0.5) {
            double a = 0.25 * (1 - r / 110);
            img.add(int(kSunX + std::cos(ang) * r), int(kSunY + std::sin(ang) * r),
                    rgb(255, 230, 190) * a);
        }
    }
    glow(img, kSunX, kSunY, 70, rgb(255, 220, 170), 0.35, 2);
}

V3 sunset_chrome(double v) {
    static const std::vector<Stop> stops = {
        {0.0, hex(0x1c2a78)},  {0.2, hex(0x4c6cc8)},   {0.4, hex(0xc8d8ff)},
        {0.49, hex(0xffffff)}, {0.515, hex(0x2a1030)}, {0.62, hex(0x7a2440)},
        {0.78, hex(0xe8703c)}, {0.9, hex(0xffc060)},   {1.0, hex(0xfff0c0)}};
    return ramp(stops, v);
}

V3 gold(double v) {
    static const std::vector<Stop> stops = {
        {0.0, hex(0x5a2a08)},  {0.25, hex(0xd08a20)}, {0.45, hex(0xfff0b0)}, {0.5, hex(0xfffff0)},
        {0.53, hex(0x4a2008)}, {0.7, hex(0xa85a10)},  {0.88, hex(0xf0b040)}, {1.0, hex(0xfff0a0)}};
    return ramp(stops, v);
}

}  // namespace

Picture make_opening() {
    Image sky = make_sky();
    Image img(W, H);
    for (int y = 0; y <= HY; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = sky.at(x, y);
    draw_sea(img, sky);
    lens_flare(img);

    // The name, big and extruded towards the sun.
    {
        const double unit = 9.2;
        double w = logo_text_width("GLIMMERWICK", unit, 0.7, 0.85);
        LogoText t =
            logo_text("GLIMMERWICK", std::round((W - w) / 2) - 6, 46, unit, 0.7, 0.85, 0.2);
        ChromeStyle s;
        s.env = sunset_chrome;
        s.bevel = 4;
        s.extrude = 10;
        s.ex = 0.45;
        s.ey = 0.9;
        s.side = [](double shade, double depth) {
            return mix(mix(hex(0x6a3a7a), hex(0x1a0c28), shade), hex(0x10081a), depth * 0.6);
        };
        s.shadow_dx = 10;
        s.shadow_dy = 14;
        s.shadow_blur = 5;
        s.shadow_strength = 0.55;
        s.glow_colour = rgb(255, 180, 140) * 0.18;
        s.glow_radius = 8;
        draw_chrome(img, t, s);
    }
    {
        const double unit = 11;
        double w = logo_text_width("#13", unit, 0.72, 0.9);
        LogoText t = logo_text("#13", std::round((W - w) / 2) + 4, 150, unit, 0.72, 0.9, 0.2);
        ChromeStyle s;
        s.env = gold;
        s.bevel = 4.5;
        s.extrude = 9;
        s.ex = 0.45;
        s.ey = 0.9;
        s.side = [](double shade, double depth) {
            return mix(mix(hex(0xa05a18), hex(0x3a1806), shade), hex(0x200c04), depth * 0.5);
        };
        s.shadow_dx = 9;
        s.shadow_dy = 12;
        s.shadow_blur = 5;
        s.shadow_strength = 0.5;
        s.glow_colour = rgb(255, 160, 80) * 0.22;
        s.glow_radius = 10;
        draw_chrome(img, t, s);
    }
    {
        const double unit = 5.0;
        const std::string date = "1994 JANUÁR";
        double w = logo_text_width(date, unit, 0.62, 1.0);
        LogoText t = logo_text(date, std::round((W - w) / 2), 414, unit, 0.62, 1.0, 0.2);
        ChromeStyle s;
        s.env = sunset_chrome;
        s.bevel = 2.2;
        s.shadow_dx = 3;
        s.shadow_dy = 3;
        s.shadow_strength = 0.7;
        s.glow_colour = rgb(120, 140, 255) * 0.15;
        draw_chrome(img, t, s);
    }
    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.8;
    return quantize(img, q);
}

}  // namespace picgen
