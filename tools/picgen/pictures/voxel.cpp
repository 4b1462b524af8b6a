// A voxel-space landscape as the 1992 flight games drew it: a height map and a colour map
// (lit, shadowed, textured), rendered column by column from front to back with a y-buffer,
// fading into haze under a sky with a low sun.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int M = 512;  // map size, tiled
constexpr double water_level = 0.30;
constexpr uint32_t kSeed = 92;

}  // namespace

Picture make_voxel() {
    const int w = 640, h = 350;
    // Height map: rolling fBm with ridged mountains rising toward the far side.
    Field hm(M, M);
    for (int y = 0; y < M; ++y)
        for (int x = 0; x < M; ++x) {
            // Seamless by sampling noise on a torus.
            double a = x * 2 * kPi / M, b = y * 2 * kPi / M;
            double X = std::cos(a) * 1.6, Y = std::sin(a) * 1.6, Z = std::cos(b) * 1.6,
                   U = std::sin(b) * 1.6;
            double base = 0.8 * fbm3(X + 3, Y, Z + U * 0.7, 6, kSeed) + 0.5;
            double ridge = 1 - std::fabs(1.6 * fbm3(X * 1.7, Y * 1.7 + 5, Z * 1.7 + U, 5, kSeed));
            double hgt = base * 0.6 + ridge * ridge * 0.55 * smoothstep(0.45, 0.75, base);
            hm.at(x, y) = hgt;
        }
    // Colour map: terrain by height and slope, lit by a low sun, with cast shadows and grain.
    const double sx = -0.6, sy = -0.55, sz = 0.42;  // toward the sun
    const double relief = 40;                       // height of the map's 0..1 in map cells
    Image cm(M, M);
    for (int y = 0; y < M; ++y)
        for (int x = 0; x < M; ++x) {
            double hgt = hm.at(x, y);
            double gx = (hm.at((x + 1) % M, y) - hm.at((x + M - 1) % M, y)) * relief / 2;
            double gy = (hm.at(x, (y + 1) % M) - hm.at(x, (y + M - 1) % M)) * relief / 2;
            double nl = std::sqrt(gx * gx + gy * gy + 1);
            double slope = 1 - 1 / nl;
            double lambert = std::max(0.0, (-gx * sx - gy * sy + sz) / nl);
            // Shadow: walk toward the sun over the map.
            double lit = 1;
            double hx = x, hy = y, hh = hgt * relief;
            for (int k = 0; k < 48; ++k) {
                hx += sx * 2;
                hy += sy * 2;
                hh += sz * 2 / std::hypot(sx, sy) * 0.9;
                if (hm.sample_wrap(hx, hy) * relief > hh) {
                    lit = 0.35;
                    break;
                }
            }
            double grain = 0.9 + 0.2 * hash01(x, y, 3);
            V3 c;
            if (hgt < water_level) {
                c = rgb(30, 70, 110);
            } else {
                double e = (hgt - water_level) / (1 - water_level);
                V3 grass = mix(rgb(70, 120, 40), rgb(120, 140, 50),
                               clamp01(0.6 * noise2(x * 0.05, y * 0.05, kSeed) + 0.5));
                V3 forest = rgb(36, 78, 32);
                c = e < 0.04 ? rgb(200, 180, 120) : grass;
                if (e >= 0.04 && fbm2(x * 0.03, y * 0.03 + 9, 3, kSeed) > 0.1 && e < 0.45)
                    c = forest;
                c = mix(c, rgb(130, 120, 110), smoothstep(0.3, 0.5, slope + e * 0.25));
                c = mix(c, rgb(240, 244, 250),
                        smoothstep(0.66, 0.72, e + 0.03 * noise2(x * 0.1, y * 0.1, kSeed)) *
                            (1 - smoothstep(0.5, 0.7, slope)));
                c = c * ((0.3 + 0.85 * lambert * lit) * grain);
            }
            cm.at(x, y) = c;
        }

    Image img(w, h);
    const V3 haze = rgb(200, 190, 200);
    const double sun_px = -60, sun_py = 70;  // off to the left, out of the frame
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t = double(y) / 150;
            V3 c = ramp({{0, rgb(44, 80, 150)}, {0.6, rgb(120, 150, 200)}, {1, haze}}, t);
            double d = std::hypot(x - sun_px, y - sun_py);
            c += rgb(255, 220, 160) * (0.5 * std::exp(-d / 60) + 0.2 * std::exp(-d / 200));
            // Cumulus: soft fbm puffs, brighter on the sun side.
            double cl = fbm2(x * 0.006, y * 0.018 + 3, 5, kSeed) - 0.1;
            double band = 1 - smoothstep(60, 135, y);
            double dens = smoothstep(0.0, 0.35, cl) * band;
            double lightside = clamp01(
                0.6 + (cl - (fbm2((x + 6) * 0.006, (y + 4) * 0.018 + 3, 5, kSeed) - 0.1)) * 4);
            c = mix(c, mix(rgb(150, 150, 175), rgb(255, 250, 240), lightside), dens * 0.9);
            img.at(x, y) = c;
        }
    fill_circle(img, sun_px, sun_py, 9, rgb(255, 250, 230));

    // The camera: over the valley, looking toward the mountains, a little down.
    const double cam_x = 300, cam_y = 440, heading = -1.3, fov = 1.1;
    double cam_h = hm.sample_wrap(cam_x, cam_y) * relief;
    cam_h = std::max(cam_h, water_level * relief) + 30;
    const double horizon = 96, scale = 260;
    for (int x = 0; x < w; ++x) {
        double ang = heading + (x + 0.5 - w / 2.0) / w * fov;
        double dx = std::cos(ang), dy = std::sin(ang);
        double cosc = std::cos(ang - heading);  // flat projection, no fish-eye
        double ybuf = h;
        double z = 1.0, dz = 0.25;
        while (z < 900 && ybuf > 0) {
            double px = cam_x + dx * z, py = cam_y + dy * z;
            double hh = hm.sample_wrap(px, py);
            // Nearest colour cell: the blocky texels of the voxel games.
            V3 c = cm.at(int(std::floor(px + M * 8)) % M, int(std::floor(py + M * 8)) % M);
            double depth = z * cosc;
            if (hh < water_level) {
                // Water mirrors the sky, more so at grazing angles far away; the waves are
                // texels too.
                hh = water_level;
                double grazing = (cam_h - water_level * relief) / depth;
                double fres = 0.25 + 0.65 * std::exp(-grazing * 6);
                double ripple = hash01(int(std::floor(px * 2)), int(std::floor(py * 2)), 11);
                c = mix(c, rgb(160, 180, 220), fres) * (0.92 + 0.12 * ripple);
            }
            double sy_ = horizon + (cam_h - hh * relief) / depth * scale;
            double fog = 1 - std::exp(-depth / 380);
            c = mix(c, haze, fog * fog);
            if (sy_ < ybuf) {
                int top = std::max(0, int(std::floor(sy_)));
                for (int y = top + 1; y < int(std::ceil(ybuf)) && y < h; ++y) img.at(x, y) = c;
                if (top < h) img.blend(x, top, c, clamp01(top + 1 - sy_));
                ybuf = sy_;
            }
            z += dz;
            dz *= 1.008;
        }
    }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
