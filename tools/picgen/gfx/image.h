// The true-colour canvas of the pictures and what draws on it: anti-aliased shapes, soft
// light, blur, adaptive supersampling.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "gfx/maths.h"

namespace picgen {

struct Image {
    int w = 0, h = 0;
    std::vector<V3> px;
    Image(int width, int height, V3 fill = {})
        : w(width), h(height), px(size_t(width) * height, fill) {}
    V3& at(int x, int y) { return px[size_t(y) * w + x]; }
    const V3& at(int x, int y) const { return px[size_t(y) * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void set(int x, int y, V3 c) {
        if (inside(x, y)) at(x, y) = c;
    }
    void blend(int x, int y, V3 c, double a) {
        if (inside(x, y) && a > 0) {
            V3& p = at(x, y);
            p = p + (c - p) * std::min(1.0, a);
        }
    }
    void add(int x, int y, V3 c) {
        if (inside(x, y)) at(x, y) += c;
    }
    // Bilinear sample with clamped edges.
    V3 sample(double x, double y) const;
};

// A single-channel field (heights, densities, masks, shadows), laid out as an Image.
struct Field {
    int w = 0, h = 0;
    std::vector<double> v;
    Field(int width, int height, double fill = 0)
        : w(width), h(height), v(size_t(width) * height, fill) {}
    double& at(int x, int y) { return v[size_t(y) * w + x]; }
    double at(int x, int y) const { return v[size_t(y) * w + x]; }
    // Bilinear sample of the field tiled in both directions.
    double sample_wrap(double x, double y) const;
};

// 4 x 4 Bayer threshold in [0, 1).
inline double bayer4(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}
// Picks one of a ramp of flat colours for t in 0..1, ordered-dithered between neighbours:
// the way pixel art shades with a few fixed colours.
V3 dither_ramp(const std::vector<V3>& colours, double t, int x, int y);

using Pt = std::pair<double, double>;
using Poly = std::vector<Pt>;
// Calls paint(x, y, coverage) for each pixel the polygon touches (even-odd rule). With aa,
// coverage is the covered fraction (5 sub-rows, exact across); without, pixel centres decide.
void raster_polygon(int w, int h, const Poly& pts, bool aa,
                    const std::function<void(int, int, double)>& paint);
void fill_polygon(Image& img, const Poly& pts, V3 c, double alpha = 1, bool aa = true);
void fill_polygon(Image& img, const Poly& pts, const std::function<V3(int, int)>& shader,
                  double alpha = 1, bool aa = true);
void fill_rect(Image& img, int x0, int y0, int x1, int y1, V3 c);  // inclusive corners
void fill_rect(Image& img, int x0, int y0, int x1, int y1,
               const std::function<V3(int, int)>& shader);
void fill_circle(Image& img, double cx, double cy, double r, V3 c, double alpha = 1,
                 bool aa = true);
Poly ellipse_poly(double cx, double cy, double rx, double ry, double angle = 0, int n = 0);
void fill_ellipse(Image& img, double cx, double cy, double rx, double ry, V3 c, double alpha = 1,
                  bool aa = true, double angle = 0);
// A straight stroke of the given width with square ends.
void draw_line(Image& img, double x0, double y0, double x1, double y1, double width, V3 c,
               double alpha = 1, bool aa = true);
// The same stroke added to what is there (light trails, glints).
void add_line(Image& img, double x0, double y0, double x1, double y1, double width, V3 c);
// One-pixel line without anti-aliasing (Bresenham).
void pixel_line(Image& img, int x0, int y0, int x1, int y1, V3 c);
// Additive soft light: c * strength * (1 - d/r)^power inside radius r.
void glow(Image& img, double cx, double cy, double r, V3 c, double strength = 1, double power = 2);
// Separable box blur, repeated three times (close to a Gaussian).
void blur(Field& f, int radius);
void blur(Image& img, int radius);
// Renders with one sample per pixel centre, then four sub-samples (sample index 0-3) where
// the pixel differs from a neighbour by more than threshold: anti-aliasing at a fraction of
// the cost. shade(x, y, k) gets image coordinates; k = 4 for the first pass.
Image render_adaptive(int w, int h, const std::function<V3(double, double, int)>& shade,
                      double threshold = 0.05);

}  // namespace picgen
