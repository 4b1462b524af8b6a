// Shared pieces of the procedural pictures: a float RGB canvas, noise, palette ramps, a
// quantiser (true colour to 256 colours) and a few drawing primitives.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "picture.h"
#include "util.h"

namespace proc {

constexpr double pi = 3.14159265358979323846;

struct Col {
    float r = 0, g = 0, b = 0;
    Col() = default;
    constexpr Col(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    Col& operator+=(const Col& o) { r += o.r; g += o.g; b += o.b; return *this; }
    Col& operator*=(float s) { r *= s; g *= s; b *= s; return *this; }
};
inline Col operator+(Col a, const Col& b) { return a += b; }
inline Col operator-(const Col& a, const Col& b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Col operator*(Col a, float s) { return a *= s; }
inline Col operator*(float s, Col a) { return a *= s; }
inline Col operator*(const Col& a, const Col& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Col mix(const Col& a, const Col& b, double t) {
    float f = float(t);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}
// A colour from 8-bit components.
constexpr Col rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
inline float luma(const Col& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// A true-colour canvas, values nominally 0..1 (higher values are clipped when quantised).
struct Image {
    int w = 0, h = 0;
    std::vector<Col> px;
    Image(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_) {}
    Col& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Col& at(int x, int y) const { return px[size_t(y) * w + x]; }
    // Bilinear sample with clamped edges, x and y in pixel centres.
    Col sample(double x, double y) const;
    // Over-blends a colour with the given opacity (0..1).
    void blend(int x, int y, const Col& c, double a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        Col& d = at(x, y);
        d = mix(d, c, a > 1 ? 1 : a);
    }
    void add(int x, int y, const Col& c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        at(x, y) += c;
    }
};

// A single-channel float field (masks, heights, densities).
struct Field {
    int w = 0, h = 0;
    std::vector<float> v;
    Field(int w_, int h_, float fill = 0) : w(w_), h(h_), v(size_t(w_) * h_, fill) {}
    float& at(int x, int y) { return v[size_t(y) * w + x]; }
    float at(int x, int y) const { return v[size_t(y) * w + x]; }
    float sample(double x, double y) const;  // bilinear, clamped
    float sample_wrap(double x, double y) const;  // bilinear, tiled
};

// Separable blur, a few box passes approximating a gaussian of the given radius.
void blur(Image& img, double radius);
void blur(Field& f, double radius);

// --- noise -----------------------------------------------------------------------------
// Improved Perlin gradient noise with a seeded permutation; results about -1..1.
class Noise {
public:
    explicit Noise(uint64_t seed);
    double operator()(double x, double y) const;
    double operator()(double x, double y, double z) const;
    // Fractal sum, normalised to about -1..1.
    double fbm(double x, double y, int octaves, double lacunarity = 2.0, double gain = 0.5) const;
    double fbm(double x, double y, double z, int octaves, double lacunarity = 2.0, double gain = 0.5) const;
    // Ridged multifractal-ish sum: sharp crests, 0..1.
    double ridged(double x, double y, int octaves, double lacunarity = 2.0, double gain = 0.5) const;

private:
    uint8_t perm_[512];
};

// Integer hash to [0,1), for per-cell randomness without state.
inline double hash01(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h / 4294967296.0;
}

// --- palettes ---------------------------------------------------------------------------
struct Stop {
    double t;
    Col c;
};
// Colour at t along a multi-stop gradient (stops sorted by t).
Col ramp_at(const std::vector<Stop>& stops, double t);
// Fills palette entries first..last along the stops.
void ramp(Picture& p, int first, int last, const std::vector<Stop>& stops);
void set_colour(Picture& p, int index, const Col& c);
Col palette_colour(const Picture& p, int index);
// The program shows palettes through a 6-bit DAC (value >> 2); store what it will show.
void vga_snap(Picture& p);

// --- quantiser --------------------------------------------------------------------------
enum class Dither { none, ordered, floyd };
// Reduces a true-colour image to a 256-colour picture: median cut on a 6-bit histogram,
// refined by k-means, then mapped with the chosen dithering. `detail` (0..1) weights rare
// colours up so small bright things (stars, highlights) get their own entries.
Picture quantise(const Image& img, Dither dither = Dither::floyd, double detail = 0.35);
// Maps a true-colour image onto an existing palette (entries first..last).
void map_to_palette(const Image& img, Picture& pic, int first, int last, Dither dither);

// --- drawing onto the canvas ------------------------------------------------------------
// Anti-aliased thick segment, colour added (glow lines) or blended.
void add_line(Image& img, double x0, double y0, double x1, double y1, double width, const Col& c);
void blend_line(Image& img, double x0, double y0, double x1, double y1, double width, const Col& c,
                double alpha = 1.0);
// Anti-aliased filled disc, blended.
void blend_disc(Image& img, double cx, double cy, double r, const Col& c, double alpha = 1.0);
// Soft radial glow added: c * falloff(r / radius).
void add_glow(Image& img, double cx, double cy, double radius, const Col& c);
// Polygon coverage, 4x4 supersampled, blended.
struct Pt {
    double x, y;
};
void blend_polygon(Image& img, const std::vector<Pt>& pts, const Col& c, double alpha = 1.0);

}  // namespace proc
