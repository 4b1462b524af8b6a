// The tunnel effect: each pixel looks up a texture by its angle and inverse distance from the
// vanishing point. The texture is riveted metal plating with light strips; the light falls
// off into the depth, where a glow waits at the far end.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr uint32_t kSeed = 4242;

// The plating at texture coordinates (u around, v along), both in plate units.
V3 plating(double u, double v) {
    double fu = u - std::floor(u), fv = v - std::floor(v);
    int pu = int(std::floor(u)), pv = int(std::floor(v));
    // Every fourth ring is a glowing strip instead of plates.
    if ((pv & 3) == 3) {
        // A lamp in a dark grating, glowing out over the frame.
        double edge = std::fabs(fv - 0.5);
        double seam = smoothstep(0.0, 0.06, std::min(fu, 1 - fu));
        double grate = 0.5 + 0.5 * std::sin(fu * 2 * kPi * 10);
        V3 frame = mix(rgb(16, 20, 30), rgb(50, 60, 80), grate);
        double lamp = 1 - smoothstep(0.12, 0.2, edge);
        double spill = std::exp(-edge * 9);
        V3 c = mix(frame, rgb(150, 235, 255) * 1.3, lamp * (0.5 + 0.5 * seam));
        return c + rgb(30, 90, 120) * (spill * 0.8);
    }
    // Bevelled plate: the surface tilts up within 0.1 of the plate edge.
    double du = std::min(fu, 1 - fu), dv = std::min(fv, 1 - fv);
    double bevel = 0.1;
    double shade = 1.0;
    if (du < bevel || dv < bevel) {
        // Light comes from the far end, so edges facing it are lit.
        if (du < dv)
            shade = fu < 0.5 ? 1.45 : 0.55;
        else
            shade = fv < 0.5 ? 0.5 : 1.5;
    }
    if (du < 0.02 || dv < 0.02) shade = 0.15;  // the seam
    double tone = 0.75 + 0.25 * hash01(pu & 15, pv, 7);
    double grime = 0.8 + 0.25 * fbm2(u * 3.0, v * 3.0, 4, kSeed);
    V3 base = mix(rgb(70, 80, 110), rgb(130, 120, 105), hash01(pu & 15, pv, 3) < 0.25 ? 1.0 : 0.0);
    V3 c = base * (shade * tone * grime);
    // Rivets near the corners.
    for (double ru : {0.2, 0.8})
        for (double rv : {0.2, 0.8}) {
            double d = std::hypot(fu - ru, fv - rv);
            if (d < 0.045) {
                double hl = d < 0.02 && fu - ru < 0 && fv - rv > -0.01 ? 1.7 : 0.9;
                c = rgb(160, 165, 180) * hl;
            } else if (d < 0.06) {
                c = c * 0.5;
            }
        }
    return c;
}

}  // namespace

Picture make_alagut() {
    const int w = 320, h = 200;
    const double cx = 172, cy = 92;  // the vanishing point, a little off centre
    Image img(w, h);
    const int ss = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            V3 sum;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    double dx = x + (sx + 0.5) / ss - cx, dy = (y + (sy + 0.5) / ss - cy) * 1.2;
                    double r = std::max(0.5, std::hypot(dx, dy));
                    double a = std::atan2(dy, dx);
                    // Depth in tunnel radii for a 90 degree view; 14 square plates around.
                    double depth = 160.0 / r;
                    double u = (a / (2 * kPi) + 0.5) * 14 + depth * 0.15;  // a slight twist
                    double v = depth * 14 / (2 * kPi) + 0.3;
                    V3 c = plating(u, v);
                    double light = std::exp(-depth * 0.33);
                    c = c * (light * 1.45);
                    // Haze toward the far end, and the glow of the exit.
                    double haze = 1 - std::exp(-depth * 0.03);
                    c = mix(c, rgb(10, 20, 45), haze * 0.6);
                    double g = std::exp(-r / 11.0);
                    c += rgb(200, 230, 255) * (g * 1.4) +
                         rgb(60, 90, 160) * (std::exp(-r / 60.0) * 0.35);
                    sum += c;
                }
            img.at(x, y) = sum / double(ss * ss);
        }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
