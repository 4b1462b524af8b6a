// A 486 VLB motherboard seen from the front at an angle: the CPU under its heatsink and fan,
// SIMMs leaning in their sockets, cache, chipset, BIOS, ISA and VESA slots, battery.
#include "gfx/board.h"
#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480;
constexpr double kPcb = 1.6;
const V3 kMask = rgb(26, 84, 52), kMaskLight = rgb(40, 112, 66), kSilk = rgb(224, 226, 212),
         kPrint = rgb(176, 176, 168);
const V3 kBeige = rgb(222, 210, 178), kSlotBlack = rgb(28, 28, 30), kVlbBrown = rgb(112, 66, 36);

void isa_slot(Board& b, double x, double z0, double z1, V3 c) {
    b.box(x - 4, z0, x + 4, z1, kPcb + 10.5, c, 0.25, 0.6);
    // The slot opening with its rows of gold springs.
    b.box(x - 1.1, z0 + 2, x + 1.1, z1 - 2, kPcb + 4, rgb(12, 12, 14), 0.1);
    for (double z = z0 + 3; z < z1 - 2.5; z += 2.54) {
        b.box(x - 1.0, z, x - 0.6, z + 1.2, kPcb + 6.5, kGold, 1.0);
        b.box(x + 0.6, z, x + 1.0, z + 1.2, kPcb + 6.5, kGold, 1.0);
    }
}

// A SIMM socket along x with its module leaning back; chips on the module's face.
void simm(Board& b, double x0, double x1, double z, bool filled) {
    b.box(x0, z - 3, x1, z + 4, kPcb + 7, kBeige, 0.3, 0.5);
    b.box(x0 + 3, z - 0.7, x1 - 3, z + 0.7, kPcb + 5, rgb(40, 36, 30), 0.1);
    b.box(x0 - 1.5, z - 2, x0 + 1.5, z + 8, kPcb + 9, rgb(200, 200, 206), 0.9);  // latches
    b.box(x1 - 1.5, z - 2, x1 + 1.5, z + 8, kPcb + 9, rgb(200, 200, 206), 0.9);
    if (!filled) return;
    // The module rises at about 40 degrees from the socket towards the back.
    const double rise = 0.84, depth = 17;
    b.each(x0 + 2, z, x1 - 2, z + depth, [&](int i, int k, double, double pz) {
        size_t n = b.idx(i, k);
        double y = kPcb + 6 + (pz - z) * rise;
        if (y > b.h[n]) {
            b.h[n] = float(y);
            b.col[n] = kMask * 1.1;
            b.shine[n] = 0.3f;
        }
    });
    for (int c = 0; c < 9; ++c) {
        double cx = x0 + 6 + c * (x1 - x0 - 12) / 9.0;
        b.each(cx, z + 4, cx + 7.5, z + 13, [&](int i, int k, double, double pz) {
            size_t n = b.idx(i, k);
            b.h[n] = float(kPcb + 6 + (pz - z) * rise + 1.2);
            b.col[n] = kChipBlack;
            b.shine[n] = 0.25f;
        });
        b.text(cx + 0.8, z + 10.5, c == 8 ? "P" : "M", 0.5, kPrint);
    }
    // Gold contact edge just above the socket.
    b.each(x0 + 3, z + 0.5, x1 - 3, z + 2, [&](int i, int k, double px, double) {
        if (std::fmod(px - x0, 2.54) < 1.6) b.col[b.idx(i, k)] = kGold;
    });
}

Board build_board() {
    Board b(-25, -25, 245, 300, 0.25, rgb(44, 46, 58));
    Random rng(486);
    for (int k = 0; k < b.nz; ++k)
        for (int i = 0; i < b.nx; ++i) {
            double n = fbm2(b.cx(i) * 0.12, b.cz(k) * 0.12, 3, 401);
            b.col[b.idx(i, k)] = mix(rgb(36, 38, 48), rgb(54, 56, 68), 0.5 + 0.5 * n);
        }
    b.box(0, 0, 220, 275, kPcb, kMask, 0.3);
    b.each(0, 0, 220, 275, [&](int i, int k, double x, double z) {
        double n = noise2(x * 0.7, z * 0.7, 402) * 0.5 + noise2(x * 2.5, z * 2.5, 403) * 0.5;
        b.col[b.idx(i, k)] = kMask * (0.93 + 0.07 * n);
    });
    // Traces first: buses running from the slots to the chipset, and scattered routes.
    for (int i = 0; i < 40; ++i) {
        double z = 150 + i * 2.4;
        b.trace({{10, z}, {165, z}}, 0.35, kMaskLight);
    }
    for (int i = 0; i < 24; ++i) {
        double x = 92 + i * 1.2;
        b.trace({{x, 75}, {x, 140 - i * 0.5}, {x + 30, 150 - i * 0.5}}, 0.35, kMaskLight);
    }
    for (int i = 0; i < 60; ++i) {
        double x = 5 + rng.real() * 210, z = 5 + rng.real() * 140;
        double l = 10 + rng.real() * 35;
        bool across = rng.real() < 0.5;
        b.trace({{x, z}, {across ? x + l : x + 4, across ? z + 4 : z + l}}, 0.35, kMaskLight);
    }
    for (int i = 0; i < 260; ++i) {
        double x = 3 + rng.real() * 214, z = 3 + rng.real() * 270;
        b.each(x - 0.6, z - 0.6, x + 0.6, z + 0.6, [&](int ci, int ck, double px, double pz) {
            double d = hyp(px - x, pz - z);
            if (d < 0.6) b.col[b.idx(ci, ck)] = d < 0.28 ? rgb(18, 34, 24) : kGold * 0.75;
        });
    }

    // Expansion slots at the back: six ISA, two of them with a VESA local bus extension.
    for (int s = 0; s < 7; ++s) {
        double x = 14 + s * 20.32;
        isa_slot(b, x, 196, 268, kSlotBlack);
        isa_slot(b, x, 160, 192, kSlotBlack);
        if (s >= 5) isa_slot(b, x, 100, 150, kVlbBrown);
        b.text(x - 3, 157, "J" + std::to_string(s + 1), 0.55, kSilk);
    }
    b.text(104, 97, "VL-BUS", 0.6, kSilk);

    // The CPU: ZIF socket, chip, heatsink and fan.
    const double cx = 180, cz = 120;
    b.box(cx - 28, cz - 28, cx + 28, cz + 28, kPcb + 6, kBeige, 0.3, 0.6);
    b.box(cx + 28, cz - 30, cx + 32, cz + 26, kPcb + 7, rgb(200, 200, 206), 0.9, 1.5);  // lever
    b.box(cx - 25, cz - 25, cx + 25, cz + 25, kPcb + 9, rgb(170, 170, 176), 0.4,
          0.5);  // ceramic CPU
    b.text(cx - 22, cz - 18.5, "486DX2-66", 0.55, rgb(40, 40, 44));
    for (int f = 0; f < 12; ++f) {
        double fx = cx - 22 + f * 4;
        b.box(fx, cz - 22, fx + 1.6, cz + 22, kPcb + 22, rgb(184, 188, 196), 0.8);
    }
    b.box(cx - 22, cz - 22, cx + 22, cz + 22, kPcb + 12, rgb(170, 174, 182), 0.6);  // heatsink base
    // Fan on top: a black frame, a round opening and the blades.
    b.each(cx - 20, cz - 20, cx + 20, cz + 20, [&](int i, int k, double x, double z) {
        double dx = x - cx, dz = z - cz, d = hyp(dx, dz);
        size_t n = b.idx(i, k);
        if (d > 18) {
            b.h[n] = float(kPcb + 32);
            b.col[n] = rgb(28, 28, 32);
            b.shine[n] = 0.3f;
            return;
        }
        if (d < 6.5) {
            b.h[n] = float(kPcb + 31);
            b.col[n] = d < 5.5 ? rgb(220, 190, 60) : rgb(30, 30, 34);
            b.shine[n] = 0.4f;
            return;
        }
        double a = std::atan2(dz, dx) + d * 0.05;
        double blade = std::fmod(a * 7 / (2 * kPi) + 10, 1.0);
        if (blade < 0.6) {
            b.h[n] = float(kPcb + 28 + blade * 3);
            b.col[n] = rgb(42, 42, 48);
            b.shine[n] = 0.4f;
        } else {
            b.h[n] = float(kPcb + 22);
        }
    });
    b.text(cx - 4.5, cz + 2.2, "66", 0.5, rgb(30, 30, 30));

    // Memory: four SIMM sockets at the front, two filled.
    for (int s = 0; s < 4; ++s) simm(b, 100, 212, 14 + s * 12, s < 2);
    b.text(100, 66, "SIMM1-4  BANK 0", 0.55, kSilk);

    // Cache: eight SRAMs and the tag chip at the front left.
    for (int i = 0; i < 9; ++i) {
        double x = i == 8 ? 6 : 6 + (i % 2) * 42, z = i == 8 ? 86 : 30 + (i / 2) * 14;
        part_dip(b, x, z, 28, 7.6, kPcb);
        b.text(x + 9, z + 5.6, i == 8 ? "TAG 20NS" : "SRAM 20NS", 0.42, kPrint);
    }
    b.text(50, 92, "CACHE 256K", 0.55, kSilk);
    // Chipset: two big square chips.
    part_quad(b, 125, 82, 24, 24, 25, 0.8, 2, kPcb);
    b.text(115.5, 89, "GLW", 0.55, rgb(216, 216, 210));
    b.text(115.5, 84, "82C495", 0.42, kPrint);
    b.text(115.5, 79.5, "9338", 0.42, kPrint);
    part_quad(b, 76, 116, 20, 20, 20, 0.8, 2, kPcb);
    b.text(68, 120, "GLW", 0.5, rgb(216, 216, 210));
    b.text(68, 115.5, "82C392", 0.36, kPrint);
    // BIOS with its label, keyboard controller, real-time clock.
    part_dip(b, 52, 160 - 18, 28, 15.2, kPcb);
    b.box(55, 144, 84, 153, kPcb + 3.7, rgb(234, 226, 200), 0.1);
    b.text(56.5, 151.6, "486 BIOS", 0.5, rgb(150, 30, 30));
    b.text(56.5, 147.5, "(C)1993", 0.42, rgb(40, 40, 40));
    part_dip(b, 100, 160 - 18, 40, 15.2, kPcb);
    b.text(104, 154, "KBC 8042", 0.48, rgb(210, 210, 204));
    part_dip(b, 160, 160, 24, 15.2, kPcb);
    b.text(163, 170, "RTC 146818", 0.42, rgb(210, 210, 204));
    // Battery, keyboard socket, power connectors, crystal, capacitors, jumpers.
    b.rod(168, 208, 202, 6.5, kPcb, rgb(40, 80, 170), 0.6);
    b.box(168, 195.5, 172, 208.5, kPcb + 13.5, rgb(200, 200, 206), 0.8);
    b.text(178, 204.5, "3.6V", 0.5, rgb(230, 230, 230));
    b.box(192, 250, 216, 274, kPcb + 14, rgb(150, 154, 160), 0.7, 1.0);
    b.each(196, 254, 212, 270, [&](int i, int k, double x, double z) {
        double d = hyp(x - 204, z - 262);
        if (d < 6.8) {
            b.h[b.idx(i, k)] = float(kPcb + 8);
            b.col[b.idx(i, k)] = rgb(26, 26, 30);
        }
    });
    for (int p = 0; p < 2; ++p) {
        double x = 132 + p * 27;
        b.box(x, 256, x + 25, 266, kPcb + 11, rgb(236, 232, 220), 0.3, 0.5);
        for (int j = 0; j < 6; ++j)
            b.box(x + 1.5 + j * 3.9, 258, x + 4 + j * 3.9, 264, kPcb + 8, rgb(40, 40, 44), 0.1);
    }
    b.text(134, 253, "P8    P9", 0.55, kSilk);
    b.box(146, 182, 160, 188, kPcb + 4.5, rgb(200, 202, 208), 0.9, 1.0);
    b.text(147.5, 186.6, "33.3", 0.35, rgb(60, 60, 66));
    for (auto [x, z] : {std::pair{146.0, 92.0}, std::pair{146.0, 140.0}, std::pair{212.0, 88.0},
                        std::pair{58.0, 104.0}, std::pair{214.0, 235.0}})
        b.can(x, z, 3.2, kPcb + 10, rgb(30, 40, 100), 0.5);
    for (int i = 0; i < 26; ++i) {
        double x = 8 + rng.real() * 200, z = 40 + rng.real() * 230;
        // Keep the small parts off the big ones.
        bool clear = true;
        b.each(x - 3, z - 3, x + 5, z + 4, [&](int ci, int ck, double, double) {
            if (b.h[b.idx(ci, ck)] > kPcb + 0.1) clear = false;
        });
        if (clear) b.box(x, z, x + 3.2, z + 1.8, kPcb + 1.3, rgb(210, 150, 60), 0.4, 0.5);
    }
    for (int j = 0; j < 5; ++j) {
        double x = 92 + j * 6;
        for (int p = 0; p < 3; ++p)
            b.box(x, 86 + p * 2.54, x + 0.7, 86.7 + p * 2.54, kPcb + 6, kGold, 1.0);
        b.box(x - 1.0, 86 - 0.8 + (j % 2) * 2.54, x + 1.7, 88.8 + (j % 2) * 2.54, kPcb + 5,
              j == 2 ? rgb(200, 30, 30) : rgb(24, 24, 28), 0.3, 0.3);
        b.text(x - 0.5, 95.5, "JP" + std::to_string(j + 1), 0.32, kSilk);
    }
    b.text(8, 22, "GLIMMER 486 VLB", 0.8, kSilk);
    b.text(8, 14, "MAINBOARD REV 2.1", 0.55, kSilk);
    // Mounting holes.
    for (auto [hx, hz] : {std::pair{6.0, 6.0}, std::pair{214.0, 6.0}, std::pair{6.0, 269.0},
                          std::pair{120.0, 269.0}, std::pair{96.0, 140.0}}) {
        const double x = hx,
                     z = hz;  // named copies: lambdas cannot capture structured bindings everywhere
        b.each(x - 3, z - 3, x + 3, z + 3, [&](int i, int k, double px, double pz) {
            double d = hyp(px - x, pz - z);
            if (d < 1.6) {
                b.h[b.idx(i, k)] = 0;
                b.col[b.idx(i, k)] = rgb(30, 30, 36);
            } else if (d < 2.8) {
                b.col[b.idx(i, k)] = kGold * 0.85;
                b.shine[b.idx(i, k)] = 1.0f;
            }
        });
    }
    return b;
}

}  // namespace

Picture make_alaplap() {
    Board b = build_board();
    Camera cam(V3(112, 250, -92), V3(112, 0, 136), 46, W, H);
    BoardLight light;
    light.dir = normalize(V3(-1, 1.6, 1));
    light.colour = rgb(255, 244, 226);
    light.ambient = rgb(78, 84, 104);
    Image img =
        photograph_board(b, cam, light, {rgb(36, 38, 48), rgb(54, 56, 68), 0.12, 401}, 0.45);
    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.7;
    return quantize(img, q);
}

}  // namespace picgen
