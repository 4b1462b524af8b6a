// Pixel-art sprites: a layer of hard-edged shapes shaded through short colour ramps with
// ordered dithering, composited with a dark outline the way VGA game artists drew them.
#pragma once

#include <functional>
#include <vector>

#include "gfx/image.h"

namespace picgen {

using Ramp = std::vector<V3>;

struct Layer {
    int w, h;
    std::vector<V3> c;
    std::vector<uint8_t> m;                      // 1 where the sprite has a pixel
    V3 light = normalize(V3(-0.5, -0.6, 0.62));  // screen x right, y down, z to the viewer
    Layer(int width, int height)
        : w(width), h(height), c(size_t(width) * height), m(size_t(width) * height, 0) {}
    void put(int x, int y, V3 col) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        c[size_t(y) * w + x] = col;
        m[size_t(y) * w + x] = 1;
    }
    bool has(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && m[size_t(y) * w + x];
    }
    void poly(const Poly& p, V3 col);
    void poly(const Poly& p, const std::function<V3(int, int)>& shader);
    void rect(int x0, int y0, int x1, int y1, V3 col);
    // Ellipse shaded as a lit ball (or a rotated ellipsoid).
    void blob(double cx, double cy, double rx, double ry, const Ramp& r, double angle = 0,
              double bright = 0);
    // A limb: a cone between two circles, shaded as a lit tube.
    void tube(double x0, double y0, double r0, double x1, double y1, double r1, const Ramp& r,
              double bright = 0);
    // Polygon shaded along one direction (t from 0 at a to 1 at b picks the ramp).
    void poly_ramp(const Poly& p, const Ramp& r, Pt a, Pt b);
    // Copies the sprite onto img; outline pixels (empty, next to the sprite) get the
    // neighbour's colour darkened, or `outline` when given.
    void composite(Image& img, double dark = 0.3, const V3* outline = nullptr) const;
};

}  // namespace picgen
