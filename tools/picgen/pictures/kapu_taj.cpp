// The far side of the Gate: an alien desert under a purple sky with two suns, a ringed
// giant above, terraced buttes in the haze and stone arches lit orange from one side and
// blue from the other, their double shadows on the sand. The view is framed by the
// shimmering rim of the gate itself.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 400;
constexpr uint32_t kSeed = 2042;
constexpr double horizon = 252;
constexpr double sun1_x = 84, sun1_y = 228,
                 sun1_r = 27;  // the big orange sun, setting under the near arch
constexpr double sun2_x = 520, sun2_y = 96, sun2_r = 8;  // the small white-blue one

V3 sky_at(double x, double y) {
    double t = clamp01(y / horizon);
    V3 c = ramp({{0.0, rgb(30, 8, 52)},
                 {0.45, rgb(96, 34, 116)},
                 {0.8, rgb(196, 84, 140)},
                 {1.0, rgb(250, 156, 140)}},
                t);
    double d1 = std::hypot(x - sun1_x, y - sun1_y), d2 = std::hypot(x - sun2_x, y - sun2_y);
    c += rgb(255, 130, 50) * (0.6 * std::exp(-d1 / 90) + 0.3 * std::exp(-d1 / 260));
    c += rgb(150, 200, 255) * (0.55 * std::exp(-d2 / 30) + 0.18 * std::exp(-d2 / 140));
    // Thin high streaks.
    double s = fbm2(x * 0.003, y * 0.04, 5, kSeed);
    c = mix(
        c, rgb(255, 170, 190),
        smoothstep(0.15, 0.6, s) * smoothstep(30, 90, y) * (1 - smoothstep(170, 230, y)) * 0.35);
    return c;
}

enum class Shape { arch, spire, boulder };

struct Arch {
    double cx, base, half, height, thick;
    double haze;
    uint32_t seed;
    Shape shape = Shape::arch;
};

// An arch: a flat-topped outer curve (a superellipse) less an elliptic opening, eroded by
// noise. Returns whether (x, y) is stone and, if so, a rough surface normal on screen (nx to
// the right, ny up, nz toward us).
bool arch_at(const Arch& a, double x, double y, double& nx, double& ny, double& nz) {
    double u = (x - a.cx) / a.half, v = (a.base - y) / a.height;
    if (v < 0 || v > 1.2) return false;
    if (a.shape != Shape::arch) {
        // A spire: a column with a pinched neck under a wider cap rock. A boulder: a dome.
        double er = 0.12 * fbm2(x / a.half * 0.8 + a.seed, y / a.height * 3, 4, kSeed);
        double d_side, d_top, top = 1 + er * 0.3;
        if (a.shape == Shape::spire) {
            double width = 1 - 0.3 * smoothstep(0.3, 0.75, v) + 0.6 * smoothstep(0.8, 0.84, v) + er;
            d_side = width - std::fabs(u);
            d_top = top - v;
        } else {
            double r = std::sqrt(u * u + v * v * 1.1);
            d_side = 1 + er - r;
            d_top = d_side;
        }
        if (d_side <= 0 || d_top <= 0) return false;
        double gx = d_side < d_top ? (u < 0 ? -1 : 1) : 0, gy = d_side < d_top ? 0 : 1;
        if (a.shape == Shape::boulder) {
            double gl = std::hypot(u, v) + 1e-9;
            gx = u / gl;
            gy = v / gl;
        }
        double edge = std::exp(-std::min(d_side, d_top) * (a.shape == Shape::spire ? 4 : 2));
        nx = gx * edge;
        ny = gy * edge;
        nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        return true;
    }
    double er = 0.16 * fbm2(x / a.half * 2.2 + a.seed, y / a.height * 1.6, 5, kSeed);
    // Legs widen at the foot.
    double flare = 1 + 0.4 * std::pow(std::max(0.0, 1 - v * 1.5), 3);
    double uo = u / flare;
    double r_out = std::pow(std::fabs(uo), 3.2) + std::pow(v, 3.5);
    double iu = 1 - a.thick / a.half, iv = 1 - a.thick * 1.4 / a.height;
    double r_in = (uo / iu) * (uo / iu) + (v / iv) * (v / iv);
    double d_out = 1 + er - r_out, d_in = r_in - 1 + er;
    if (d_out <= 0 || d_in <= 0) return false;
    // Near an edge the stone turns away from us, outward on the outside, inward under the
    // span; in between it faces us.
    double gx, gy;
    if (d_out < d_in) {
        gx = uo;
        gy = v;
    } else {
        gx = -uo / iu;
        gy = -v / iv;
    }
    double gl = std::hypot(gx, gy) + 1e-9;
    double edge = std::exp(-std::min(d_out, d_in) * 6);
    nx = gx / gl * edge;
    ny = gy / gl * edge;
    nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    return true;
}

}  // namespace

Picture make_kapu_taj() {
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = sky_at(x + 0.5, y + 0.5);
    // The ringed giant, pale in the haze.
    {
        const double px = 430, py = 44, pr = 70;
        for (int y = 0; y < 140; ++y)
            for (int x = 330; x < 560; ++x) {
                double dx = x + 0.5 - px, dy = y + 0.5 - py;
                double d = std::hypot(dx, dy);
                // Ring: an ellipse band, hidden where the planet is in front of it.
                double ru = dx * 0.96 + dy * 0.28, rv = (-dx * 0.28 + dy * 0.96) * 4.2;
                double rr = std::hypot(ru, rv);
                double ring = smoothstep(98, 103, rr) * (1 - smoothstep(132, 137, rr)) *
                              (0.7 + 0.3 * std::sin(rr * 0.35));
                bool behind = rv < 0;  // the far half of the ring
                double body = clamp01(pr + 0.5 - d);
                V3 pc = mix(rgb(200, 170, 200), rgb(120, 90, 150),
                            clamp01((dx + dy * 0.4) / pr * 0.5 + 0.5));
                pc = pc *
                     (0.9 + 0.1 * std::sin(dy * 0.35 + 1.2 * noise2(dx * 0.05, dy * 0.05, kSeed)));
                if (behind) img.blend(x, y, rgb(230, 200, 220), ring * 0.5);
                img.blend(x, y, pc, body * 0.75);
                if (!behind) img.blend(x, y, rgb(240, 210, 230), ring * 0.65);
            }
    }
    fill_circle(img, sun1_x, sun1_y, sun1_r, rgb(255, 214, 140));
    fill_circle(img, sun1_x, sun1_y, sun1_r * 0.8, rgb(255, 236, 190));
    fill_circle(img, sun2_x, sun2_y, sun2_r, rgb(240, 250, 255));

    // Terraced buttes in two hazy ranges.
    for (int layer = 0; layer < 2; ++layer) {
        for (int x = 0; x < W; ++x) {
            double p = fbm2(x * 0.006 + layer * 11, layer * 3.3, 4, kSeed);
            double hgt = std::max(0.0, p + 0.15) * (layer ? 110 : 70);
            hgt = std::floor(hgt / 14) * 14 +
                  smoothstep(0.6, 1, std::fmod(hgt, 14) / 14) * 14;  // terraces
            double top = horizon + (layer ? 4 : 0) - hgt;
            for (int y = std::max(0, int(top)); y < int(horizon) + 6; ++y) {
                double cov = clamp01(y + 1 - top);
                double lit = smoothstep(-1, 1, 0.6 * noise2(x * 0.05, y * 0.05 + layer * 7, kSeed));
                V3 rock = mix(rgb(120, 50, 80), rgb(200, 100, 90), lit * 0.5 + (y - top) / 200);
                img.blend(x, y, mix(rock, sky_at(x, horizon - 4), layer ? 0.45 : 0.7), cov);
            }
        }
    }
    // The plain: sand ripples in perspective, stones, the light warmer toward the big sun.
    for (int y = int(horizon); y < H; ++y) {
        double dy = y + 0.5 - horizon;
        double z = 900 / dy;
        for (int x = 0; x < W; ++x) {
            double X = (x + 0.5 - W / 2.0) * z / 600;
            double fine = clamp01(2.5 - 8 / dy);
            double ripple =
                std::sin(X * 2.2 + z * 0.9 + 3 * noise2(X * 0.3, z * 0.2, kSeed)) * fine;
            double patch = fbm2(X * 0.12, z * 0.12, 4, kSeed);
            V3 c = mix(rgb(170, 80, 70), rgb(226, 132, 96), clamp01(0.5 + patch * 0.8));
            c = c * (0.92 + 0.08 * ripple);
            double stone = noise2(X * 1.8, z * 1.8, kSeed);
            if (stone > 0.83 && fine > 0.5)
                c = mix(c, rgb(70, 30, 50), smoothstep(0.83, 0.92, stone));
            c = mix(c, rgb(240, 150, 130), std::exp(-dy / 25) * 0.7);  // haze at the horizon
            c += rgb(60, 30, 0) * (std::exp(-std::fabs(x - sun1_x) / 200) * 0.3);
            img.at(x, y) = c;
        }
    }

    // The arches, far to near, with their shadows from both suns.
    const Arch arches[] = {
        {604, 262, 7, 44, 0, 0.6, 21, Shape::spire},
        {505, 266, 44, 56, 15, 0.55, 3},
        {392, 272, 10, 76, 0, 0.45, 23, Shape::spire},
        {345, 275, 7, 48, 0, 0.45, 25, Shape::spire},
        {260, 284, 66, 92, 24, 0.35, 7},
        {176, 300, 15, 124, 0, 0.25, 27, Shape::spire},
        {420, 312, 20, 14, 0, 0.15, 29, Shape::boulder},
        {530, 326, 92, 150, 34, 0.15, 11},
        {300, 352, 34, 24, 0, 0.0, 31, Shape::boulder},
        {60, 380, 125, 235, 46, 0.0, 17},
        {600, 392, 60, 40, 0, 0.0, 33, Shape::boulder},
    };
    for (const Arch& a : arches) {
        // Shadows: from the orange sun long to the right, from the blue one short to the left.
        const double shadows[2][3] = {{1.6, 0.14, 0.5}, {-0.5, 0.1, 0.3}};
        for (const auto& sh : shadows) {
            double kx = sh[0], ky = sh[1];
            int xa = std::max(
                    0, int(std::min(a.cx - a.half * 1.4, a.cx - a.half * 1.4 + kx * a.height))),
                xb = std::min(
                    W - 1, int(std::max(a.cx + a.half * 1.4, a.cx + a.half * 1.4 + kx * a.height)));
            int ya = std::max(0, int(a.base - 2)),
                yb = std::min(H - 1, int(a.base + ky * a.height * 1.2 + 2));
            for (int y = ya; y <= yb; ++y)
                for (int x = xa; x <= xb; ++x) {
                    double hgt = (y + 0.5 - a.base) / ky;
                    double u, v, w_;
                    if (hgt >= 0 && arch_at(a, x + 0.5 - kx * hgt, a.base - hgt, u, v, w_))
                        img.blend(x, y, rgb(70, 30, 80), sh[2] * (1 - a.haze));
                }
        }
        int xa = std::max(0, int(a.cx - a.half * 1.5)),
            xb = std::min(W - 1, int(a.cx + a.half * 1.5));
        int ya = std::max(0, int(a.base - a.height * 1.2)), yb = std::min(H - 1, int(a.base + 1));
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                int hits = 0;
                V3 sum;
                for (int k = 0; k < 4; ++k) {
                    double px = x + 0.25 + 0.5 * (k & 1), py = y + 0.25 + 0.5 * (k >> 1);
                    double nx, ny, nz;
                    if (!arch_at(a, px, py, nx, ny, nz)) continue;
                    ++hits;
                    // The orange sun is low on the left and behind; the blue one high on the
                    // right. Sandstone strata run level through the stone.
                    double l1 = clamp01(-nx * 0.85 + ny * 0.2 + nz * 0.35);
                    double l2 = clamp01(nx * 0.7 + ny * 0.55 + nz * 0.2);
                    double layer = 0.6 * noise2(px * 0.01, py * 0.09 + a.seed, kSeed);
                    V3 base =
                        mix(rgb(150, 62, 58), rgb(226, 120, 70), smoothstep(-0.3, 0.3, layer));
                    if (std::fmod(py + 400 + 3.6 * noise2(px * 0.02, 1.0, kSeed), 11) < 1.2)
                        base = base * 0.75;  // bedding lines
                    V3 light = V3(0.42, 0.3, 0.5) + V3(1.1, 0.72, 0.42) * (l1 * 1.1) +
                               V3(0.35, 0.5, 0.95) * (l2 * 0.8);
                    V3 c = base * light * (0.9 + 0.072 * noise2(px * 0.18, py * 0.18, kSeed));
                    c = mix(c, sky_at(px, horizon - 6), a.haze);
                    sum += c;
                }
                if (hits) img.blend(x, y, sum / double(hits), hits / 4.0);
            }
    }

    // The gate's rim: the view is an oval opening, its edge rippling with light.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double ex = (x + 0.5 - W / 2.0) / 352, ey = (y + 0.5 - H / 2.0) / 238;
            double ang = std::atan2(ey, ex);
            double r = std::sqrt(ex * ex + ey * ey) +
                       0.012 * noise3(std::cos(ang) * 6, std::sin(ang) * 6, 1.3, kSeed);
            double edge = r - 1;
            V3 c = img.at(x, y);
            // Inside, a faint blue-white shimmer near the rim.
            c += rgb(120, 200, 255) *
                 (std::exp(-std::fabs(edge) * 60) * 1.2 + std::exp(-std::fabs(edge) * 12) * 0.25);
            if (edge > 0) {
                // Outside: the dark of our side, lit only by the gate.
                V3 out = rgb(10, 12, 30) + rgb(60, 110, 200) * (std::exp(-edge * 14) * 0.8);
                c = mix(c, out, smoothstep(0.0, 0.02, edge));
            }
            img.at(x, y) = c;
        }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
