// Water ripples: rings from three drops interfere on a pool; the surface refracts the tiled
// floor, focuses light into caustics and catches the lamp in its slopes.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr uint32_t kSeed = 31;

struct Drop {
    double x, y, front, amp;
};

// The pool floor: small glazed tiles and a dark lane line.
V3 floor_colour(double x, double y) {
    const double tile = 9.0;
    double tx = x / tile, ty = y / tile;
    double fx = tx - std::floor(tx), fy = ty - std::floor(ty);
    int ix = int(std::floor(tx)), iy = int(std::floor(ty));
    double grout = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
    V3 c = mix(rgb(150, 215, 230), rgb(185, 235, 240), hash01(ix, iy, 5));
    // The lane line ending in its T near the wall.
    bool lane =
        (ix >= 20 && ix <= 22 && iy <= 18) || (iy >= 16 && iy <= 18 && ix >= 15 && ix <= 27);
    if (lane) c = mix(rgb(20, 50, 120), rgb(30, 70, 150), hash01(ix, iy, 9));
    c = c * (0.92 + 0.05 * noise2(x * 0.08, y * 0.08, kSeed));
    double g = smoothstep(0.03, 0.09, grout);
    return mix(rgb(90, 110, 115), c, g);
}

}  // namespace

Picture make_hullamok() {
    const int w = 320, h = 200, ss = 2;
    const Drop drops[] = {{96, 70, 150, 1.0}, {236, 110, 105, 1.1}, {160, 185, 60, 1.2}};
    // Surface height in screen pixels (rows stretched 1.2 so the rings look round at 4:3).
    auto height = [&](double x, double y) {
        double hgt = 0;
        for (const Drop& d : drops) {
            double r = std::hypot(x - d.x, (y - d.y) * 1.2);
            if (r > d.front + 30) continue;
            double env = smoothstep(d.front + 30, d.front - 25, r) * std::exp(-r / 140.0);
            // Wavelength grows toward the front, as dispersion spreads the train.
            double k = 0.42 - 0.16 * clamp01(r / d.front);
            hgt += d.amp * env * std::sin(r * k - d.front * 0.1) * (0.4 + 0.6 * clamp01(r / 25));
        }
        return hgt;
    };
    const int gw = w * ss + 2, gh = h * ss + 2;
    Field hf(gw, gh);
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) hf.at(x, y) = height((x - 0.5) / ss, (y - 0.5) / ss);

    Image img(w, h);
    const double lx = -0.45, ly = -0.55, lz = 0.7;  // the lamp, up and to the upper left
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            V3 sum;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    int gx = x * ss + sx + 1, gy = y * ss + sy + 1;
                    double px = (gx - 0.5) / ss, py = (gy - 0.5) / ss;
                    double dx = (hf.at(gx + 1, gy) - hf.at(gx - 1, gy)) * ss / 2;
                    double dy = (hf.at(gx, gy + 1) - hf.at(gx, gy - 1)) * ss / 2;
                    double lap = (hf.at(gx + 1, gy) + hf.at(gx - 1, gy) + hf.at(gx, gy + 1) +
                                  hf.at(gx, gy - 1) - 4 * hf.at(gx, gy)) *
                                 ss * ss;
                    // Refraction: the floor seen through the slope, shifted by depth.
                    V3 c = floor_colour(px - dx * 14, py - dy * 14);
                    // Where the surface is convex it focuses the light onto the floor.
                    double caustic = std::clamp(1.0 - lap * 5.5, 0.55, 1.9);
                    // The sunlit web of calm-water caustics, drifting under the rings.
                    double qx = px - dx * 8, qy = py - dy * 8;
                    double web =
                        std::pow(1 - std::fabs(noise3(qx * 0.05, qy * 0.06, 1.5, kSeed)), 10) +
                        std::pow(1 - std::fabs(noise3(qx * 0.07 + 9, qy * 0.05, 4.5, kSeed)), 10);
                    c = c * (caustic + web * 0.35);
                    // Deeper water toward the bottom right.
                    c = c * (1.05 - 0.25 * clamp01((px + py * 1.6) / 640));
                    c = c * V3(0.62, 0.86, 0.95);
                    // Normal, lamp highlight and a little sky reflected off the slopes.
                    V3 n = normalize(V3(-dx * 1.6, -dy * 1.6, 1));
                    V3 half = normalize(V3(lx, ly, lz + 1));
                    double specular = std::pow(std::max(0.0, dot(n, half)), 90);
                    double fres = 0.04 + 0.5 * std::pow(1 - n.z, 2) * 8;
                    c = mix(c, rgb(200, 230, 255), std::min(0.5, fres));
                    c += rgb(255, 250, 235) * (specular * 1.6);
                    sum += c;
                }
            img.at(x, y) = sum / double(ss * ss);
        }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
