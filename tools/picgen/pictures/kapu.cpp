// Illustration for the story "A Kapu": an old PC left in a dark attic, whose screen has torn
// open into a gate of light; through it a violet world under two suns, light pouring out
// through the dust between the rafters.
#include "gfx/crt.h"
#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 350;
constexpr double PX = 320, PY = 150;  // centre of the gate

// The world beyond: violet sky, two suns, rock arches, a plain of glassy sand.
V3 beyond(double u, double v) {
    // u, v in -1..1 over the gate; horizon a little below the middle.
    double hz = 0.25;
    V3 c;
    if (v < hz) {
        double t = (hz - v) / 1.25;
        c = ramp({hex(0xffb070), hex(0xe0608a), hex(0x8a3aa0), hex(0x3a1a6a), hex(0x160a30)}, t);
        for (auto [sx, sy, sr, col] : {std::tuple{-0.35, -0.15, 0.11, hex(0xfff0d0)},
                                       std::tuple{0.28, -0.42, 0.06, hex(0xd0f0ff)}}) {
            double d = hyp(u - sx, v - sy);
            c = mix(c, col, clamp01((sr - d) * 60));
            c += col * (0.35 * std::exp(-d / (sr * 2.2)));
        }
    } else {
        double t = (v - hz) / (1 - hz);
        c = mix(hex(0xc07090), hex(0x3a1a48), std::pow(t, 0.6)) +
            rgb(255, 200, 200) * (0.2 * (1 - t));
    }
    // Arches standing on the plain.
    for (auto [ax, aw, ah] : {std::tuple{-0.62, 0.28, 0.55}, std::tuple{0.45, 0.2, 0.38},
                              std::tuple{0.05, 0.12, 0.2}}) {
        double dx = (u - ax) / aw, dy = (hz - v) / ah;
        double r = hyp(dx, dy);
        if (dy > 0 && r < 1 && r > 0.62)
            c = mix(hex(0x2a1030), hex(0x6a2a50), clamp01(-dx * 0.6 + 0.4));
        if (dy > -0.05 && dy <= 0 && std::fabs(std::fabs(dx) - 0.81) < 0.19) c = hex(0x2a1030);
    }
    return c;
}

// The other world in picture coordinates, framed by the gate.
V3 world(double x, double y) {
    return beyond((x - PX) / 103.0, (y - PY) / 84.0);
}

}  // namespace

Picture make_kapu() {
    Image img(W, H);
    // The attic: far wall of planks, a round window, rafters, the floor.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double plank = std::fmod(x + 1000.0, 26.0) < 1.2 ? 0.5 : 1.0;
            double grain = noise2(x * 0.05, y * 0.4, 901) * 0.08;
            img.at(x, y) = hex(0x160e08) * (plank + grain);
        }
    for (int y = 30; y < 90; ++y)
        for (int x = 500; x < 580; ++x) {
            double d = hyp(x - 540, y - 60);
            if (d < 26)
                img.at(x, y) = d > 22                                              ? hex(0x2a1c12)
                               : (std::fabs(x - 540) < 2 || std::fabs(y - 60) < 2) ? hex(0x2a1c12)
                                                                                   : hex(0x1a2448);
        }
    glow(img, 540, 60, 60, rgb(90, 110, 170), 0.2, 2);
    // Floorboards converging to the far wall.
    for (int y = 250; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double depth = (y - 246) / 104.0;
            double fx = (x - 320) / std::max(0.05, depth);
            bool seam = std::fmod(std::fabs(fx) + 1000, 60) < 2.5 / std::max(0.3, depth);
            double grain = noise2(fx * 0.01, y * 0.3, 902) * 0.1;
            img.at(x, y) = hex(0x24160c) * ((seam ? 0.45 : 1.0) + grain) * (0.5 + 0.4 * depth);
        }
    fill_polygon(img, {{0, 246}, {640, 246}, {640, 252}, {0, 252}}, hex(0x120a06));
    // Rafters: dark beams sloping from the ridge to the sides, their edges lit by the gate.
    for (int k = 0; k < 4; ++k) {
        double off = k * 150 - 60;
        for (int side = -1; side <= 1; side += 2) {
            double x0 = 320 + side * (20 + off * 0.15), x1 = 320 + side * (360 + off);
            double w0 = 7, w1 = 16;
            fill_polygon(img, {{x0 - w0, -10}, {x0 + w0, -10}, {x1 + w1, 260}, {x1 - w1, 260}},
                         [&](int x, int y) {
                             double t = (y + 10) / 270.0;
                             double cx = lerp(x0, x1, t), half = lerp(w0, w1, t);
                             double u = (x - cx) / half * -side;  // 1 on the edge facing the middle
                             double lit = std::exp(-hyp(x - PX, y - PY) / 200.0);
                             V3 c = mix(hex(0x0c0806), hex(0x2a1a10),
                                        0.5 + 0.5 * noise2(x * 0.02, y * 0.3, 906));
                             if (u > 0.6) c += rgb(120, 110, 220) * (lit * 0.9);
                             return c;
                         });
        }
    }
    // Ridge beam.
    fill_polygon(img, {{0, 0}, {640, 0}, {640, 14}, {0, 14}}, hex(0x100a06));
    // Boxes and an old chair in the shadows.
    fill_polygon(img, {{40, 200}, {130, 200}, {136, 262}, {36, 262}}, hex(0x20140a));
    fill_polygon(img, {{40, 200}, {130, 200}, {120, 186}, {52, 186}}, hex(0x2e2014));
    fill_polygon(img,
                 {{560, 180},
                  {600, 180},
                  {604, 258},
                  {600, 258},
                  {596, 200},
                  {566, 200},
                  {562, 258},
                  {558, 258}},
                 hex(0x1a100a));
    fill_polygon(img, {{548, 222}, {612, 222}, {612, 228}, {548, 228}}, hex(0x1a100a));

    // The table and the computer on it.
    fill_polygon(img, {{196, 236}, {444, 236}, {456, 250}, {184, 250}}, hex(0x4a3020));
    fill_polygon(img, {{194, 250}, {204, 250}, {204, 330}, {194, 330}}, hex(0x24160c));
    fill_polygon(img, {{436, 250}, {446, 250}, {446, 330}, {436, 330}}, hex(0x24160c));
    fill_polygon(img, {{246, 208}, {394, 208}, {398, 238}, {242, 238}}, hex(0x6a6252));
    fill_polygon(img, {{254, 216}, {300, 216}, {300, 224}, {254, 224}}, hex(0x1e1c16));
    Image screen(120, 90);
    for (int y = 0; y < screen.h; ++y)
        for (int x = 0; x < screen.w; ++x)
            screen.at(x, y) = world(270.4 + x / 119.0 * 99.2, 105.1 + y / 89.0 * 82.1);
    CrtStyle cs;
    cs.light = 0.7;
    cs.glow = 0;
    cs.scanlines = 0.1;
    draw_crt(img, 258, 96, 124, 114, screen, cs);

    // The gate: the world pours out past the screen's edge, ringed by a swirl of light.
    const double rx = 118, ry = 96;
    for (int y = int(PY - ry * 1.5); y <= int(PY + ry * 1.5); ++y)
        for (int x = int(PX - rx * 1.5); x <= int(PX + rx * 1.5); ++x) {
            if (!img.inside(x, y)) continue;
            double dx = (x + 0.5 - PX) / rx, dy = (y + 0.5 - PY) / ry;
            double r = hyp(dx, dy), a = std::atan2(dy, dx);
            double edge = 0.8 + 0.1 * noise2(a * 3, 0.5, 903) + 0.04 * std::sin(a * 7 + r * 6);
            // Inside the tear: the other world, a little magnified towards the middle.
            if (r < edge) {
                // The same world as on the glass, carrying on past the screen's edge.
                V3 c = world(x + 0.5, y + 0.5);
                double inner = smoothstep(edge - 0.08, edge, r);
                // The computer itself stays in front where the gate opens from its screen.
                bool on_crt = x >= 262 && x <= 378 && y >= 100 && y <= 206;
                bool on_glass = x >= 270 && x <= 370 && y >= 106 && y <= 186;
                if (on_crt && !on_glass) c = mix(img.at(x, y), c, 0.65);
                img.at(x, y) = mix(c, rgb(220, 240, 255), inner * 0.9);
            }
            // The ring of light, swirling.
            double swirl =
                0.5 + 0.5 * std::sin(a * 5 - r * 14 + noise2(x * 0.03, y * 0.03, 904) * 3);
            double ring = std::exp(-std::pow((r - edge) / 0.035, 2));
            img.at(x, y) += mix(rgb(120, 200, 255), rgb(220, 140, 255), swirl) * (ring * 1.0);
            img.at(x, y) += rgb(110, 100, 255) *
                            (0.45 * std::exp(-std::max(0.0, r - edge) * 4.5) * (r > edge ? 1 : 0));
        }
    // Shafts of light through the dust, and the motes caught in them.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double dx = x - PX, dy = y - PY, d = hyp(dx, dy);
            if (d < 80) continue;
            double a = std::atan2(dy, dx);
            double shafts = std::pow(clamp01(noise2(a * 11, 1.3, 905) * 1.2 + 0.2), 4);
            img.at(x, y) += rgb(140, 150, 255) * (shafts * 0.5 * std::exp(-(d - 80) / 150.0));
        }
    Random rng(4096);
    for (int i = 0; i < 220; ++i) {
        double a = rng.real() * 2 * kPi, d = 90 + std::pow(rng.real(), 1.5) * 260;
        int x = int(PX + std::cos(a) * d * 1.2), y = int(PY + std::sin(a) * d * 0.8);
        if (img.inside(x, y))
            img.at(x, y) += rgb(200, 210, 255) * (0.6 * std::exp(-(d - 90) / 160.0));
    }
    // The light falls on the table top and the floor in front.
    for (int y = 236; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.at(x, y) +=
                rgb(90, 90, 200) * (0.25 * std::exp(-hyp(x - PX, (y - 250) * 2.2) / 100.0));

    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.8;
    return quantize(img, q);
}

}  // namespace picgen
