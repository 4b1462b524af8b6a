// A 16-bit ISA SVGA card lying on the desk: controller chip, video RAM, RAMDAC, BIOS,
// crystals, the VGA connector at the bracket and the gold edge fingers.
#include "gfx/board.h"
#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 348;
constexpr double kPcb = 1.6;  // board thickness: height of its top

const V3 kMask = rgb(24, 92, 58), kMaskLight = rgb(44, 122, 74), kSilk = rgb(226, 228, 214);
const V3 kBlack = kChipBlack, kPrint = rgb(178, 178, 170);

void soj(Board& b, double x, double z) {
    // A memory chip standing along z: 7.6 x 17 mm, ten pins a side.
    for (int i = 0; i < 10; ++i) {
        double pz = z + 1.3 + i * 1.27 * 1.15;
        b.box(x - 0.9, pz - 0.32, x + 8.5, pz + 0.32, kPcb + 0.9, kTin, 0.9);
    }
    b.box(x, z, x + 7.6, z + 17, kPcb + 2.7, kBlack, 0.25, 0.35);
}

void label(Board& b, double x, double z, const std::string& s, double px, V3 c) {
    b.text(x, z, s, px, c);
}

Board build_card() {
    Board b(-32, -28, 218, 140, 0.2, rgb(40, 42, 52));
    Random rng(1024);
    // The desk: a faint weave so it is not dead flat.
    for (int k = 0; k < b.nz; ++k)
        for (int i = 0; i < b.nx; ++i) {
            double n = fbm2(b.cx(i) * 0.15, b.cz(k) * 0.15, 3, 301);
            b.col[b.idx(i, k)] = mix(rgb(34, 36, 46), rgb(50, 52, 64), 0.5 + 0.5 * n);
        }
    // The board, its edge-connector tabs and the mask texture.
    b.box(0, 9, 186, 106, kPcb, kMask, 0.35);
    b.box(28, 0, 108.5, 9.5, kPcb, kMask, 0.35);
    b.box(111.5, 0, 158, 9.5, kPcb, kMask, 0.35);
    b.each(0, 0, 186, 106, [&](int i, int k, double x, double z) {
        if (b.h[b.idx(i, k)] < kPcb - 0.01) return;
        double n = noise2(x * 0.8, z * 0.8, 302) * 0.5 + noise2(x * 3, z * 3, 303) * 0.5;
        b.col[b.idx(i, k)] = b.col[b.idx(i, k)] * (0.94 + 0.06 * n);
    });
    // Gold fingers: 31 on the 8-bit part, 18 on the 16-bit one.
    for (int i = 0; i < 31; ++i) {
        double x = 29.9 + i * 2.54;
        b.box(x, 0.6, x + 1.7, 8.4, kPcb + 0.05, kGold, 1.3);
        b.trace({{x + 0.85, 8.4},
                 {x + 0.85, 11.0 + (i % 3) * 1.5},
                 {x + 0.85 + 3 * ((i % 2) * 2 - 1), 15 + (i % 3) * 1.5}},
                0.35, kMaskLight);
    }
    for (int i = 0; i < 18; ++i) {
        double x = 113.0 + i * 2.54;
        b.box(x, 0.6, x + 1.7, 8.4, kPcb + 0.05, kGold, 1.3);
        b.trace({{x + 0.85, 8.4}, {x + 0.85, 12.0 + (i % 2) * 2}}, 0.35, kMaskLight);
    }
    // Buses between the parts: bundles of parallel traces.
    for (int i = 0; i < 14; ++i) {
        double o = i * 0.9;
        b.trace({{84, 52 + o}, {94 + o * 0.3, 52 + o}, {98, 44 + o}, {160, 44 + o}}, 0.32,
                kMaskLight);
        b.trace({{58 + o, 76}, {58 + o, 98 - o * 0.2}}, 0.32, kMaskLight);
        b.trace({{40 + o, 35}, {40 + o, 43}, {55, 48 + o * 0.2}}, 0.32, kMaskLight);
    }
    for (int i = 0; i < 10; ++i) b.trace({{100, 70 + i}, {168, 70 + i}}, 0.3, kMaskLight);
    // Vias scattered along the buses.
    for (int i = 0; i < 140; ++i) {
        double x = 4 + rng.real() * 178, z = 12 + rng.real() * 92;
        b.each(x - 0.6, z - 0.6, x + 0.6, z + 0.6, [&](int ci, int ck, double px, double pz) {
            double d = hyp(px - x, pz - z);
            if (d < 0.55 && b.h[b.idx(ci, ck)] <= kPcb + 0.01)
                b.col[b.idx(ci, ck)] = d < 0.25 ? rgb(20, 40, 30) : kGold * 0.8;
        });
    }

    // The bracket: a nickel-plated wall at the left end, and the VGA connector through it.
    b.box(-2.2, 2, -0.6, 118, 13, rgb(176, 180, 188), 0.8);
    b.box(-2.2, 108, 12, 118, 13.6, rgb(176, 180, 188), 0.8);  // the bent lip with its screw slot
    b.paint(2, 111, 8, 115, rgb(20, 20, 24));
    b.box(-0.6, 53, 2.4, 91, kPcb + 11.5, rgb(150, 154, 160), 0.7);  // flange
    b.box(2.4, 58, 15, 86, kPcb + 10.5, rgb(48, 50, 58), 0.3, 0.8);  // body
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            b.can(16.8 + i * 1.6, 64 + j * 2.9 + (i % 2) * 1.4, 0.45, kPcb + 3, kTin, 0.9);
    label(b, 4.5, 80, "VGA", 0.55, rgb(200, 200, 200));

    // Graphics controller.
    part_quad(b, 70, 60, 28, 28, 30, 0.8, 2.2, kPcb);
    label(b, 60, 70, "GLIMMER", 0.5, kPrint);
    label(b, 60, 65, "GV-4000", 0.56, rgb(220, 220, 214));
    label(b, 60, 59.5, "SVGA 32K", 0.42, kPrint);
    label(b, 60, 55, "9347 TAIWAN", 0.3, kPrint);
    b.can(60, 49.5, 0.9, kPcb + 2.81, rgb(24, 24, 28), 0.1);  // pin 1 dimple
    // Video memory: eight chips in two rows.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
            double x = 103 + i * 20, z = 50 + j * 28;
            soj(b, x, z);
            label(b, x + 1.5, z + 13, "HV", 0.36, kPrint);
            label(b, x + 0.7, z + 9.8, "424", 0.36, kPrint);
            label(b, x + 0.7, z + 6.6, "256", 0.36, kPrint);
            label(b, x - 1.6, z - 2.2, "U" + std::to_string(10 + i + 4 * j), 0.45, kSilk);
        }
    // RAMDAC and BIOS.
    part_dip(b, 20, 17, 28, 15.2, kPcb);
    label(b, 25, 27.5, "GDAC-16", 0.56, rgb(220, 220, 214));
    label(b, 25, 23, "HICOLOR 93", 0.38, kPrint);
    part_dip(b, 20, 84.5, 28, 15.2, kPcb);
    b.box(23, 87.5, 50, 96.5, kPcb + 3.7, rgb(236, 232, 218), 0.1);  // the BIOS label
    label(b, 25, 95, "VGA BIOS", 0.48, rgb(30, 40, 120));
    label(b, 25, 91, "V2.13 (C)93", 0.36, rgb(40, 40, 40));
    // Crystals in metal cans.
    b.box(95, 17, 113, 30, kPcb + 5.2, rgb(196, 198, 204), 0.9, 1.0);
    label(b, 98, 25, "40.000", 0.4, rgb(70, 70, 76));
    b.box(118, 17, 136, 30, kPcb + 5.2, rgb(196, 198, 204), 0.9, 1.0);
    label(b, 121, 25, "65.000", 0.4, rgb(70, 70, 76));
    // Electrolytic capacitors and a row of small ceramic ones.
    b.can(168, 24, 3.2, kPcb + 9.5, rgb(30, 50, 120), 0.5);
    b.can(8, 34, 3.2, kPcb + 9.5, rgb(30, 50, 120), 0.5);
    for (double cx : {168.0, 8.0}) {
        double cz = cx > 100 ? 24 : 34;
        b.paint(cx - 0.2, cz - 2.2, cx + 0.2, cz + 2.2, rgb(170, 170, 180));
        b.paint(cx - 2.2, cz - 0.2, cx + 2.2, cz + 0.2, rgb(170, 170, 180));
        b.each(cx - 3.3, cz - 3.3, cx + 3.3, cz + 3.3, [&](int i, int k, double px, double pz) {
            double d = hyp(px - cx, pz - cz);
            if (d > 2.9 && d < 3.3 && px > cx + 1.5)
                b.col[b.idx(i, k)] = rgb(200, 200, 220);  // the polarity stripe
        });
    }
    for (int i = 0; i < 9; ++i) {
        double x = 96 + i * 9.5;
        b.box(x, 37, x + 4, 39.6, kPcb + 1.4, rgb(210, 150, 60), 0.4, 0.6);
        label(b, x - 0.2, 41.8, "C" + std::to_string(i + 1), 0.42, kSilk);
    }
    for (int i = 0; i < 6; ++i) {
        double z = 40 + i * 4.5;
        b.rod(44, 52, z, 0.9, kPcb, rgb(200, 170, 120), 0.3);
        for (int band = 0; band < 3; ++band)
            b.paint(45.5 + band * 1.4, z - 1, 46.2 + band * 1.4, z + 1,
                    band == 0   ? rgb(150, 40, 30)
                    : band == 1 ? rgb(30, 30, 30)
                                : rgb(200, 120, 30));
    }
    // Feature connector: a double row of pins at the top edge.
    b.box(98, 97, 140, 103.5, kPcb + 2.5, rgb(26, 26, 30), 0.2);
    for (int i = 0; i < 13; ++i)
        for (int j = 0; j < 2; ++j) {
            double x = 100.5 + i * 2.54, z = 98.6 + j * 2.54;
            b.box(x - 0.35, z - 0.35, x + 0.35, z + 0.35, kPcb + 8.5, kGold, 1.2);
        }
    // Jumpers.
    for (int i = 0; i < 3; ++i) {
        double x = 150 + i * 6;
        b.box(x, 92, x + 2.6, 97.2, kPcb + 5, rgb(24, 24, 28), 0.3, 0.3);
        label(b, x - 0.4, 90.4, "J" + std::to_string(i + 1), 0.42, kSilk);
    }
    // Silkscreen: part outlines, names, the card's title.
    auto outline = [&](double ax, double az, double bx, double bz) {
        b.paint(ax, az, bx, az + 0.3, kSilk);
        b.paint(ax, bz - 0.3, bx, bz, kSilk);
        b.paint(ax, az, ax + 0.3, bz, kSilk);
        b.paint(bx - 0.3, az, bx, bz, kSilk);
    };
    outline(18.5, 15.5, 58, 34);
    outline(18.5, 83, 58, 101.5);
    outline(93.5, 15.5, 138, 31.5);
    label(b, 60, 35.5, "U1", 0.5, kSilk);
    label(b, 60, 102, "U2", 0.5, kSilk);
    label(b, 84, 78, "U3", 0.5, kSilk);
    label(b, 103, 33.5, "Y1", 0.45, kSilk);
    label(b, 126, 33.5, "Y2", 0.45, kSilk);
    label(b, 62, 14.5, "GLIMMER SVGA-1024  REV.B", 0.45, kSilk);
    label(b, 146, 36, "MADE IN", 0.38, kSilk);
    label(b, 146, 33, "TAIWAN", 0.38, kSilk);
    // A barcode sticker.
    b.box(150, 11, 162, 18, kPcb + 0.12, rgb(238, 238, 232), 0.1);
    for (int i = 0; i < 22; ++i)
        if (rng.real() < 0.6)
            b.paint(151 + i * 0.45, 12.6, 151.25 + i * 0.45, 17.2, rgb(20, 20, 20));
    // Mounting holes.
    for (auto [hx, hz] : {std::pair{182.0, 102.0}, std::pair{182.0, 13.0}}) {
        const double x = hx,
                     z = hz;  // named copies: lambdas cannot capture structured bindings everywhere
        b.each(x - 2.5, z - 2.5, x + 2.5, z + 2.5, [&](int i, int k, double px, double pz) {
            double d = hyp(px - x, pz - z);
            if (d < 1.4) {
                b.h[b.idx(i, k)] = 0;
                b.col[b.idx(i, k)] = rgb(30, 30, 36);
            } else if (d < 2.4)
                b.col[b.idx(i, k)] = kGold * 0.85;
        });
    }
    return b;
}

}  // namespace

Picture make_svga_kartya() {
    Board b = build_card();
    Camera cam(V3(91, 150, -80), V3(89, 0, 56), 35.5, W, H);
    BoardLight light;
    light.dir = normalize(V3(-1, 1.7, 1));
    light.colour = rgb(255, 246, 230);
    light.ambient = rgb(80, 86, 104);
    Image img = photograph_board(b, cam, light, {rgb(34, 36, 46), rgb(50, 52, 64), 0.15, 301}, 0.5);
    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.7;
    return quantize(img, q);
}

}  // namespace picgen
