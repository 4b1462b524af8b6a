// The Lorenz attractor: one long orbit integrated with Runge-Kutta, drawn as glowing lines
// over a faint grid floor, near parts warm and bright, far parts cool and dim, with the
// equations as a caption.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

V3 lorenz(V3 p) {
    return {10 * (p.y - p.x), p.x * (28 - p.z) - p.y, p.x * p.y - 8.0 / 3.0 * p.z};
}

}  // namespace

Picture make_lorenz() {
    const int w = 640, h = 348;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = std::hypot(x - 320.0, (y - 170.0) * 1.4) / 400;
            img.at(x, y) = mix(rgb(14, 16, 40), rgb(2, 2, 10), clamp01(d));
        }
    // The view: turn about the vertical (z) axis, tip a little, mild perspective.
    const double yaw = -0.45, pitch = 0.3, scale = 6.1, cam = 150;
    auto project = [&](V3 p, double& sx, double& sy, double& depth) {
        double x = p.x, y = p.y, z = p.z - 25;
        double x1 = x * std::cos(yaw) - y * std::sin(yaw),
               y1 = x * std::sin(yaw) + y * std::cos(yaw);
        double z1 = z * std::cos(pitch) - y1 * std::sin(pitch),
               d1 = z * std::sin(pitch) + y1 * std::cos(pitch);
        double k = cam / (cam + d1);
        sx = 320 + x1 * scale * k;
        sy = 168 - z1 * scale * k;
        depth = d1;
    };
    // The grid floor under the attractor.
    for (int i = -6; i <= 6; ++i) {
        double x0, y0, x1, y1, d;
        project({i * 6.0, -36, -4}, x0, y0, d);
        project({i * 6.0, 36, -4}, x1, y1, d);
        draw_line(img, x0, y0, x1, y1, 1.0, rgb(50, 80, 150), 0.5);
        project({-36, i * 6.0, -4}, x0, y0, d);
        project({36, i * 6.0, -4}, x1, y1, d);
        draw_line(img, x0, y0, x1, y1, 1.0, rgb(50, 80, 150), 0.5);
    }

    Image lines(w, h);
    V3 p{0.1, 0, 0};
    const double dt = 0.004;
    double px = 0, py = 0;
    for (int i = 0; i < 34000; ++i) {
        V3 k1 = lorenz(p), k2 = lorenz(p + k1 * (dt / 2)), k3 = lorenz(p + k2 * (dt / 2)),
           k4 = lorenz(p + k3 * dt);
        p = p + (k1 + k2 * 2 + k3 * 2 + k4) * (dt / 6);
        double sx, sy, d;
        project(p, sx, sy, d);
        if (i > 400) {
            // Depth -30 (near) .. +30 (far): warm white to violet blue.
            double t = clamp01((d + 14) / 30);
            V3 c = ramp({{0, rgb(255, 236, 170)},
                         {0.3, rgb(255, 140, 60)},
                         {0.6, rgb(200, 60, 140)},
                         {1, rgb(60, 70, 200)}},
                        t);
            // Splat evenly along the segment so the joints do not bead.
            double len = std::hypot(sx - px, sy - py);
            int steps = std::max(1, int(len / 0.35));
            V3 dc = c * ((0.16 + 0.3 * (1 - t)) * len / steps);
            for (int k = 0; k < steps; ++k) {
                double f = (k + 0.5) / steps;
                double qx = px + (sx - px) * f - 0.5, qy = py + (sy - py) * f - 0.5;
                int ix = int(std::floor(qx)), iy = int(std::floor(qy));
                double ax = qx - ix, ay = qy - iy;
                lines.add(ix, iy, dc * ((1 - ax) * (1 - ay)));
                lines.add(ix + 1, iy, dc * (ax * (1 - ay)));
                lines.add(ix, iy + 1, dc * ((1 - ax) * ay));
                lines.add(ix + 1, iy + 1, dc * (ax * ay));
            }
        }
        px = sx;
        py = sy;
    }
    Image halo = lines;
    blur(halo, 4);
    for (size_t i = 0; i < img.px.size(); ++i) {
        V3 c = lines.px[i] + halo.px[i] * 1.2;
        // Soft saturation where many turns of the orbit overlap.
        c = {1 - std::exp(-c.x * 1.4), 1 - std::exp(-c.y * 1.4), 1 - std::exp(-c.z * 1.4)};
        img.px[i] = img.px[i] * (1 - luma(c)) + c;
    }
    // The caption: the system and its parameters.
    const char* caption[] = {"X' = 10 (Y - X)", "Y' = X (28 - Z) - Y", "Z' = X Y - 8/3 Z"};
    for (int k = 0; k < 3; ++k) {
        Field f = text_field(caption[k], 1.0, 0, 0.5);
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                img.blend(14 + x, 298 + k * 14 + y - 2, rgb(120, 200, 255), f.at(x, y));
    }
    Field title = text_field("LORENZ 1963", 1.0, 0, 0.5);
    for (int y = 0; y < title.h; ++y)
        for (int x = 0; x < title.w; ++x)
            img.blend(w - 14 - title.w + x, 326 + y, rgb(255, 180, 90), title.at(x, y));
    Quant q;
    q.detail = 0.35;
    return quantize(img, q);
}

}  // namespace picgen
