// Drawing kit of the rendered pictures: colour vectors, a float RGB canvas, anti-aliased shapes,
// noise, a 5 x 7 bitmap font, blocky logo letters and the 256-colour quantiser.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "picture.h"
#include "util.h"

namespace rnd {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
    double x = 0, y = 0, z = 0;
    constexpr V3() = default;
    constexpr V3(double a, double b, double c) : x(a), y(b), z(c) {}
    constexpr V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr V3 operator*(V3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr V3 operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr V3 operator-() const { return {-x, -y, -z}; }
    V3& operator+=(V3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    V3& operator-=(V3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    V3& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
};
inline constexpr V3 operator*(double s, V3 v) { return v * s; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalize(V3 a) { double l = length(a); return l > 0 ? a / l : a; }
// Plain sqrt(a^2 + b^2): std::hypot guards against overflow and is several times slower.
inline double hyp(double a, double b) { return std::sqrt(a * a + b * b); }
inline V3 mix(V3 a, V3 b, double t) { return a + (b - a) * t; }
inline V3 reflect(V3 d, V3 n) { return d - n * (2 * dot(d, n)); }
inline V3 vclamp(V3 a) { return {clamp01(a.x), clamp01(a.y), clamp01(a.z)}; }
inline double luma(V3 a) { return 0.299 * a.x + 0.587 * a.y + 0.114 * a.z; }
// A colour from 8-bit components or from 0xRRGGBB.
inline constexpr V3 rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline constexpr V3 hex(uint32_t c) { return rgb(int(c >> 16) & 255, int(c >> 8) & 255, int(c) & 255); }
// Colour along a list of stops spread evenly over t = 0..1.
V3 ramp(const std::vector<V3>& stops, double t);

struct Image {
    int w = 0, h = 0;
    std::vector<V3> px;
    Image(int width, int height, V3 fill = {}) : w(width), h(height), px(size_t(width) * height, fill) {}
    V3& at(int x, int y) { return px[size_t(y) * w + x]; }
    const V3& at(int x, int y) const { return px[size_t(y) * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void set(int x, int y, V3 c) { if (inside(x, y)) at(x, y) = c; }
    void blend(int x, int y, V3 c, double a) {
        if (inside(x, y) && a > 0) { V3& p = at(x, y); p = p + (c - p) * std::min(1.0, a); }
    }
    void add(int x, int y, V3 c) { if (inside(x, y)) at(x, y) += c; }
    // Bilinear sample with clamped edges.
    V3 sample(double x, double y) const;
};

// 4 x 4 Bayer threshold in [0, 1).
inline double bayer4(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}
// Picks one of a ramp of flat colours for t in 0..1, ordered-dithered between neighbours:
// the way pixel art shades with a few fixed colours.
V3 dither_ramp(const std::vector<V3>& colours, double t, int x, int y);

// ---- noise ----
uint32_t hash3(int x, int y, int z, uint32_t seed);
double noise2(double x, double y, uint32_t seed);            // gradient noise, about -1..1
double noise3(double x, double y, double z, uint32_t seed);  // gradient noise, about -1..1
double fbm2(double x, double y, int octaves, uint32_t seed, double gain = 0.5);
double fbm3(double x, double y, double z, int octaves, uint32_t seed, double gain = 0.5);

// ---- shapes ----
using Pt = std::pair<double, double>;
using Poly = std::vector<Pt>;
// Calls paint(x, y, coverage) for each pixel the polygon touches (even-odd rule). With aa,
// coverage is the covered fraction (5 sub-rows, exact across); without, pixel centres decide.
void raster_polygon(int w, int h, const Poly& pts, bool aa, const std::function<void(int, int, double)>& paint);
void fill_polygon(Image& img, const Poly& pts, V3 c, double alpha = 1, bool aa = true);
void fill_polygon(Image& img, const Poly& pts, const std::function<V3(int, int)>& shader, double alpha = 1,
                  bool aa = true);
void fill_rect(Image& img, int x0, int y0, int x1, int y1, V3 c);  // inclusive corners
void fill_rect(Image& img, int x0, int y0, int x1, int y1, const std::function<V3(int, int)>& shader);
void fill_circle(Image& img, double cx, double cy, double r, V3 c, double alpha = 1, bool aa = true);
Poly ellipse_poly(double cx, double cy, double rx, double ry, double angle = 0, int n = 0);
void fill_ellipse(Image& img, double cx, double cy, double rx, double ry, V3 c, double alpha = 1, bool aa = true,
                  double angle = 0);
// A straight stroke of the given width with square ends.
void draw_line(Image& img, double x0, double y0, double x1, double y1, double width, V3 c, double alpha = 1,
               bool aa = true);
// One-pixel line without anti-aliasing (Bresenham).
void pixel_line(Image& img, int x0, int y0, int x1, int y1, V3 c);
// Additive soft light: c * strength * (1 - d/r)^power inside radius r.
void glow(Image& img, double cx, double cy, double r, V3 c, double strength = 1, double power = 2);
// Separable box blur, repeated three times (close to a Gaussian).
void blur(std::vector<double>& field, int w, int h, int radius);
void blur(Image& img, int radius);
// Renders with one sample per pixel centre, then four sub-samples (sample index 0-3) where
// the pixel differs from a neighbour by more than threshold: anti-aliasing at a fraction of
// the cost. shade(x, y, k) gets image coordinates; k = 4 for the first pass.
Image render_adaptive(int w, int h, const std::function<V3(double, double, int)>& shade, double threshold = 0.05);
// Scales an image down by an integer factor (box filter): supersampled renders.
Image downsample(const Image& big, int factor);

// ---- 5 x 7 bitmap font (ASCII and the Hungarian accented letters) ----
// y is the top of the capitals; accents of capitals go 2 rows above, descenders 2 below.
// advance is the cell width in font pixels (6 suits the 5-wide glyphs; bold widens by one).
int draw_text(Image& img, int x, int y, const std::string& utf8, V3 c, int scale = 1, int advance = 6,
              bool bold = false);
int text_width(const std::string& utf8, int scale = 1, int advance = 6);
// The glyph as 11 rows of 5 bits (bit 4 = leftmost): 2 accent rows, 7 body rows, 2 descender rows.
std::array<uint8_t, 11> glyph_rows(char32_t c);
std::u32string utf32(const std::string& utf8);

// ---- blocky logo letters: strokes on a 4 x 6 grid, rendered through a distance field ----
struct LogoText {
    // A stroke from (ax, ay) along (ux, uy) for len pixels; each end square (pushed out by
    // ext) or round.
    struct Box { double ax, ay, ux, uy, len, ext_a, ext_b; bool round_a, round_b; };
    std::vector<Box> boxes;
    std::vector<std::array<double, 3>> discs;  // accent dots: x, y, r
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;     // bounding box in pixels (with the stroke)
    double band_top = 0, band_bottom = 0;      // strokes are cut flat at these rows
    double width = 0;                          // advance width in pixels
    double stroke = 0;                         // half width of a stroke in pixels
    // Signed distance in pixels (negative inside).
    double sdf(double x, double y) const;
};
// Lays out text (A-Z, 0-9, Á, #, ', -, ., space) at (x, y) = top left of the capitals;
// unit is pixels per grid step, stroke the half width of strokes in grid steps, slant the
// italic shear (x shift per unit of height upwards).
LogoText logo_text(const std::string& utf8, double x, double y, double unit, double stroke = 0.55,
                   double gap = 1.1, double slant = 0);
double logo_text_width(const std::string& utf8, double unit, double stroke = 0.55, double gap = 1.1);
// Signed distance field of a logo over a w x h grid (values clamped to +-limit for speed).
std::vector<double> logo_field(const LogoText& t, int w, int h, double limit = 40);

// ---- quantisation to a 256-colour Picture ----
enum class Dither { None, Floyd, Ordered };
struct Quant {
    Dither dither = Dither::Floyd;
    double strength = 0.85;  // error fraction passed on (Floyd) or amplitude (Ordered)
    std::vector<std::pair<int, std::array<int, 3>>> fixed;  // palette entries that must stay
    const std::vector<float>* dither_mask = nullptr;      // per pixel 0..1, scales dithering
    int colours = 256;
};
// Exact palette when the picture has few enough colours; otherwise median cut refined by
// k-means over a 6-bit histogram, then mapping with the chosen dithering.
Picture quantize(const Image& img, const Quant& q = {});

}  // namespace rnd
