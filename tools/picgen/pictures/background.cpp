// The menu screen: a chrome logo over a night sky, a brushed steel console with a sunken
// text panel, and the seven bevelled buttons at the exact mouse zones.
#include "gfx/chrome.h"
#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480;
constexpr int kHeaderBottom = 63;  // last row of the sky band
constexpr int kPanelX0 = 20, kPanelX1 = 619, kPanelY0 = 74, kPanelY1 = 405;  // dark text panel
constexpr int kButtonY0 = 432, kButtonY1 = 468;
constexpr int kButtonX[7][2] = {{24, 56},   {84, 116},  {144, 176}, {228, 264},
                                {284, 316}, {336, 416}, {440, 620}};

V3 steel(int x, int y) {
    // Brushed metal: streaks run along the rows, slow changes across.
    double streak = noise2(x * 0.004, y * 0.9, 11) * 0.6 + noise2(x * 0.02, y * 0.35, 12) * 0.4;
    double shade = 0.5 + 0.5 * streak;
    V3 dark = rgb(34, 42, 72), light = rgb(62, 74, 112);
    return mix(dark, light, std::round(clamp01(shade) * 5) / 5);
}

V3 panel(int x, int y) {
    // Very dark navy, lighter at the top, with faint slow clouds so it is not dead flat.
    double t = double(y - kPanelY0) / (kPanelY1 - kPanelY0);
    double cloud = fbm2(x * 0.004, y * 0.008, 3, 21);
    double level = std::round((0.6 - 0.5 * t + cloud * 0.7) * 4) / 4;
    return mix(rgb(4, 8, 20), rgb(12, 16, 40), clamp01(level));
}

// Chrome: a sky above a sharp dark horizon, warm glow below, bent by the bevel normal.
V3 chrome(double v) {
    static const std::vector<Stop> stops = {
        {0.0, hex(0x22347a)},  {0.18, hex(0x5c86d6)},  {0.36, hex(0xcfe6ff)},
        {0.49, hex(0xffffff)}, {0.515, hex(0x10163c)}, {0.62, hex(0x401a5c)},
        {0.8, hex(0xc04080)},  {0.92, hex(0xf8a0c8)},  {1.0, hex(0xfff0f8)}};
    return ramp(stops, clamp01(v));
}

// A small ringed planet and a far sun fill the corners of the sky.
void sky_ornaments(Image& img) {
    const double px = 44, py = 31, pr = 15;
    auto ring = [&](bool front) {
        for (int y = 8; y < 56; ++y)
            for (int x = 8; x < 84; ++x) {
                double dx = x + 0.5 - px, dy = y + 0.5 - py;
                // The ring plane tilted: an ellipse of aspect 0.28, rotated a little.
                double ca = std::cos(-0.35), sa = std::sin(-0.35);
                double rx = dx * ca - dy * sa, ry = (dx * sa + dy * ca) / 0.28;
                double r = std::hypot(rx, ry);
                if (r < 20 || r > 31) continue;
                if ((ry < 0) == front) continue;  // the far half goes behind the ball
                double band = 0.6 + 0.4 * std::sin(r * 1.7);
                img.blend(x, y, mix(rgb(120, 90, 150), rgb(230, 200, 240), band),
                          0.8 * clamp01(std::min(r - 20, 31 - r)));
            }
    };
    ring(false);
    for (int y = 10; y < 54; ++y)
        for (int x = 22; x < 66; ++x) {
            double dx = (x + 0.5 - px) / pr, dy = (y + 0.5 - py) / pr, d2 = dx * dx + dy * dy;
            if (d2 > 1.1) continue;
            double nz = std::sqrt(std::max(0.0, 1 - d2));
            double lit = clamp01(-0.55 * dx - 0.45 * dy + 0.7 * nz);
            double bands = 0.5 + 0.5 * std::sin(dy * 9 + noise2(dx * 3, dy * 3, 7) * 1.5);
            V3 c = mix(hex(0x2a1040), mix(hex(0xb04a90), hex(0xf0b0d0), bands), lit);
            img.blend(x, y, c, clamp01((1 - std::sqrt(d2)) * pr + 0.5));
        }
    ring(true);
    glow(img, 606, 18, 30, rgb(120, 150, 255), 0.35, 3);
    for (int k = -14; k <= 14; ++k) {
        double a = 1 - std::fabs(k) / 14.0;
        img.blend(606 + k, 18, rgb(230, 240, 255), a * a);
        if (std::abs(k) < 8) img.blend(606, 18 + k, rgb(230, 240, 255), a * a);
    }
    fill_circle(img, 606.5, 18.5, 1.8, rgb(255, 255, 255));
}

void draw_header(Image& img) {
    // Night sky: indigo at the top warming to violet at the horizon, a few stars.
    for (int y = 0; y <= kHeaderBottom; ++y)
        for (int x = 0; x < W; ++x) {
            double t = y / double(kHeaderBottom);
            double neb = fbm2(x * 0.008, y * 0.03, 4, 5);
            V3 c = mix(rgb(4, 4, 20), rgb(40, 16, 70), t * t);
            c += rgb(30, 10, 50) * clamp01(neb * 1.4) * (0.4 + t);
            img.at(x, y) = c;
        }
    Random rng(1993);
    for (int i = 0; i < 90; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(0, kHeaderBottom - 4);
        double b = rng.real();
        V3 c = b > 0.85 ? rgb(220, 230, 255) : b > 0.5 ? rgb(130, 140, 190) : rgb(80, 80, 130);
        img.set(x, y, c);
        if (b > 0.93) {
            img.blend(x - 1, y, c, 0.5);
            img.blend(x + 1, y, c, 0.5);
            img.blend(x, y - 1, c, 0.5);
            img.blend(x, y + 1, c, 0.5);
        }
    }

    sky_ornaments(img);
    const double unit = 7.3;
    const std::string name = "GLIMMERWICK";
    double lw = logo_text_width(name, unit, 0.68, 0.9);
    LogoText logo = logo_text(name, std::round((W - lw) / 2), 7, unit, 0.68, 0.9, 0.18);
    ChromeStyle style;
    style.env = chrome;
    style.bevel = 3.2;
    style.glow_colour = rgb(40, 90, 200) * 0.35;
    draw_chrome(img, logo, style);
    // Two glints on the chrome.
    auto sparkle = [&](double cx, double cy, double r) {
        for (int k = -int(r); k <= int(r); ++k) {
            double a = 1 - std::fabs(k) / r;
            img.blend(int(cx) + k, int(cy), V3(1, 1, 1), a * a);
            img.blend(int(cx), int(cy) + k, V3(1, 1, 1), a * a);
        }
        glow(img, cx + 0.5, cy + 0.5, r * 0.6, rgb(200, 220, 255), 0.6, 2);
    };
    sparkle(logo.x0 + 14, 12, 9);
    sparkle(logo.x1 - 30, 45, 7);
}

void bevel_rect(Image& img, int x0, int y0, int x1, int y1, int width, V3 light, V3 dark) {
    for (int i = 0; i < width; ++i) {
        for (int x = x0 + i; x <= x1 - i; ++x) {
            img.set(x, y0 + i, light);
            img.set(x, y1 - i, dark);
        }
        for (int y = y0 + i; y <= y1 - i; ++y) {
            img.set(x0 + i, y, light);
            img.set(x1 - i, y, dark);
        }
        // The two corners where light meets shade split on the diagonal.
        img.set(x1 - i, y0 + i, mix(light, dark, 0.5));
        img.set(x0 + i, y1 - i, mix(light, dark, 0.5));
    }
}

void draw_console(Image& img) {
    fill_rect(img, 0, kHeaderBottom + 1, W - 1, H - 1, steel);
    // Bright edge where the plate meets the sky, its lower lip in shade.
    for (int x = 0; x < W; ++x) {
        img.at(x, kHeaderBottom + 1) = rgb(150, 170, 220);
        img.at(x, kHeaderBottom + 2) = rgb(96, 112, 160);
        img.at(x, H - 1) = rgb(14, 18, 34);
    }
    // Raised lip around the panel, then the sunken edge into it.
    bevel_rect(img, kPanelX0 - 7, kPanelY0 - 6, kPanelX1 + 7, kPanelY1 + 6, 2, rgb(118, 136, 190),
               rgb(16, 20, 40));
    bevel_rect(img, kPanelX0 - 3, kPanelY0 - 3, kPanelX1 + 3, kPanelY1 + 3, 2, rgb(14, 18, 36),
               rgb(104, 122, 176));
    for (int x = kPanelX0 - 1; x <= kPanelX1 + 1; ++x) {
        img.at(x, kPanelY0 - 1) = V3();
        img.at(x, kPanelY1 + 1) = rgb(2, 3, 10);
    }
    for (int y = kPanelY0 - 1; y <= kPanelY1 + 1; ++y) {
        img.at(kPanelX0 - 1, y) = V3();
        img.at(kPanelX1 + 1, y) = rgb(2, 3, 10);
    }
    fill_rect(img, kPanelX0, kPanelY0, kPanelX1, kPanelY1, panel);
    // An inner shadow under the top and left edges gives the panel depth.
    for (int y = kPanelY0; y <= kPanelY0 + 2; ++y)
        for (int x = kPanelX0; x <= kPanelX1; ++x)
            img.at(x, y) = img.at(x, y) * (0.4 + 0.2 * (y - kPanelY0));
    for (int x = kPanelX0; x <= kPanelX0 + 2; ++x)
        for (int y = kPanelY0 + 3; y <= kPanelY1; ++y)
            img.at(x, y) = img.at(x, y) * (0.4 + 0.2 * (x - kPanelX0));

    // Engraved groove above the buttons.
    for (int x = 8; x < W - 8; ++x) {
        img.at(x, 421) = rgb(14, 18, 36);
        img.at(x, 422) = rgb(100, 116, 168);
    }
    // Screws in the corners of the plate.
    auto screw = [&](double cx, double cy) {
        fill_circle(img, cx + 0.8, cy + 0.8, 4.6, rgb(12, 14, 28), 0.8);
        for (int y = int(cy) - 5; y <= int(cy) + 5; ++y)
            for (int x = int(cx) - 5; x <= int(cx) + 5; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
                if (d > 4.2) continue;
                double lit = clamp01(0.5 - (dx + dy) / 8.0);
                V3 c = mix(rgb(50, 60, 96), rgb(190, 204, 240), lit);
                if (std::fabs(dx - dy) < 0.9) c = rgb(20, 24, 44);  // the slot
                img.blend(x, y, c, clamp01(4.2 - d + 0.5));
            }
    };
    screw(10, 450);
    screw(630, 450);
}

// ---- button icons, drawn on a small grid around the button's centre ----

void icon_shadowed(Image& img, const std::function<void(Image&, V3, double, double)>& draw,
                   double cx, double cy) {
    draw(img, rgb(6, 8, 20), cx + 1, cy + 1);
    draw(img, rgb(232, 240, 255), cx, cy);
}

void arrow(Image& img, V3 c, double cx, double cy, int dir) {
    // dir 0 left, 1 right, 2 up: a fat arrow with a square shaft.
    Poly p = {{-10, 0}, {-1, -9}, {-1, -4}, {9, -4}, {9, 5}, {-1, 5}, {-1, 10}, {-10, 1}};
    for (auto& q : p) {
        double x = q.first, y = q.second;
        if (dir == 1) x = -x;
        if (dir == 2) {
            double t = x;
            x = y;
            y = t;
        }
        q = {cx + x, cy + y};
    }
    fill_polygon(img, p, c, 1, false);
}

void speaker(Image& img, V3 c, double cx, double cy) {
    fill_polygon(img,
                 {{cx - 9, cy - 3},
                  {cx - 5, cy - 3},
                  {cx + 1, cy - 9},
                  {cx + 1, cy + 9},
                  {cx - 5, cy + 3},
                  {cx - 9, cy + 3}},
                 c, 1, false);
    // Sound waves: arcs of growing radius.
    for (int k = 0; k < 3; ++k) {
        double r = 5 + 4 * k;
        for (int y = int(cy) - 12; y <= int(cy) + 12; ++y)
            for (int x = int(cx); x <= int(cx) + 18; ++x) {
                double dx = x + 0.5 - (cx - 1), dy = y + 0.5 - cy;
                double d = std::hypot(dx, dy);
                if (std::fabs(d - r) < 0.85 && std::fabs(dy) < dx * 0.9) img.set(x, y, c);
            }
    }
}

void printer(Image& img, V3 c, V3 face, double cx, double cy, bool shadow) {
    int x = int(cx), y = int(cy);
    if (shadow) {
        fill_rect(img, x - 6, y - 10, x + 6, y - 3, c);
        fill_rect(img, x - 11, y - 3, x + 11, y + 5, c);
        fill_rect(img, x - 7, y + 3, x + 7, y + 10, c);
        return;
    }
    // Paper sticking out at the top, the body, the output tray with printed lines.
    fill_rect(img, x - 6, y - 10, x + 6, y - 3, rgb(250, 250, 250));
    for (int k = 0; k < 3; ++k)
        fill_rect(img, x - 4, y - 8 + 2 * k, x + (k == 2 ? 1 : 4), y - 8 + 2 * k,
                  rgb(120, 130, 160));
    fill_rect(img, x - 11, y - 3, x + 11, y + 5, c);
    fill_rect(img, x - 11, y - 3, x + 11, y - 3, rgb(255, 255, 255));
    fill_rect(img, x - 11, y + 5, x + 11, y + 5, rgb(120, 130, 170));
    fill_rect(img, x + 6, y - 1, x + 8, y, rgb(80, 230, 120));  // power light
    fill_rect(img, x - 8, y + 1, x + 8, y + 2, face * 0.6);     // paper slot
    fill_rect(img, x - 7, y + 3, x + 7, y + 10, rgb(250, 250, 250));
    for (int k = 0; k < 3; ++k)
        fill_rect(img, x - 5, y + 5 + 2 * k, x + (k == 1 ? 2 : 5), y + 5 + 2 * k,
                  rgb(120, 130, 160));
}

// A button caption in the logo's letters: light, anti-aliased, with a hard shadow.
void label(Image& img, const std::string& text, double cx, double cy, double unit) {
    double w = logo_text_width(text, unit, 0.6, 1.0);
    LogoText t = logo_text(text, std::round(cx - w / 2), std::round(cy - 3 * unit), unit, 0.6, 1.0);
    for (int pass = 0; pass < 2; ++pass) {
        double off = pass == 0 ? 1.0 : 0.0;
        for (int y = int(t.y0) - 1; y <= int(t.y1) + 2; ++y)
            for (int x = int(t.x0) - 1; x <= int(t.x1) + 2; ++x) {
                double cov = 0;
                for (int s = 0; s < 4; ++s)
                    cov +=
                        t.sdf(x - off + 0.25 + 0.5 * (s & 1), y - off + 0.25 + 0.5 * (s >> 1)) < 0
                            ? 0.25
                            : 0;
                if (cov <= 0) continue;
                double v = clamp01((y + 0.5 - t.band_top) / (t.band_bottom - t.band_top));
                V3 c =
                    pass == 0 ? rgb(6, 8, 20) : mix(rgb(255, 255, 255), rgb(150, 196, 255), v * v);
                img.blend(x, y, c, cov);
            }
    }
}

void draw_button(Image& img, int index) {
    int x0 = kButtonX[index][0], x1 = kButtonX[index][1], y0 = kButtonY0, y1 = kButtonY1;
    // Face: a gentle top-to-bottom sheen.
    V3 top = rgb(84, 100, 152), bottom = rgb(38, 46, 86);
    for (int y = y0; y <= y1; ++y) {
        double t = double(y - y0) / (y1 - y0);
        V3 c = mix(top, bottom, std::round(t * 6) / 6);
        for (int x = x0; x <= x1; ++x) img.at(x, y) = c;
    }
    // Frame exactly on the mouse zone: black outline, then a two pixel bevel.
    for (int x = x0; x <= x1; ++x) {
        img.at(x, y0) = rgb(2, 2, 8);
        img.at(x, y1) = rgb(2, 2, 8);
    }
    for (int y = y0; y <= y1; ++y) {
        img.at(x0, y) = rgb(2, 2, 8);
        img.at(x1, y) = rgb(2, 2, 8);
    }
    bevel_rect(img, x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1, rgb(190, 206, 246), rgb(16, 20, 44));
    bevel_rect(img, x0 + 2, y0 + 2, x1 - 2, y1 - 2, 1, rgb(128, 146, 200), rgb(28, 34, 66));

    double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0;
    V3 face = mix(top, bottom, 0.5);
    switch (index) {
        case 0:
        case 1:
        case 2:
            icon_shadowed(
                img, [&](Image& im, V3 c, double x, double y) { arrow(im, c, x, y, index); },
                x0 + 16.5, 450.5);
            break;
        case 3:
            icon_shadowed(
                img, [&](Image& im, V3 c, double x, double y) { speaker(im, c, x, y); }, cx - 3,
                cy - 0.5);
            break;
        case 4:
            printer(img, rgb(6, 8, 20), face, cx + 1, cy, true);
            printer(img, rgb(200, 212, 240), face, cx - 1, cy - 1, false);
            break;
        case 5:
            label(img, "DOS", cx, cy, 3.3);
            break;
        case 6:
            label(img, "IMPRESSZUM", cx, cy, 2.5);
            break;
    }
}

}  // namespace

Picture make_background() {
    Image img(W, H);
    draw_console(img);
    draw_header(img);
    for (int i = 0; i < 7; ++i) draw_button(img, i);
    Quant q;
    q.dither = Dither::None;
    // The program's fixed colours: black, the pointer's khaki, menu grey, yellow.
    q.fixed = {
        {0, {0, 0, 0}}, {197, {164, 164, 104}}, {253, {236, 236, 236}}, {254, {252, 252, 0}}};
    return quantize(img, q);
}

}  // namespace picgen
