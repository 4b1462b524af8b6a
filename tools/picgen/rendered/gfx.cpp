#include "gfx.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace rnd {

V3 ramp(const std::vector<V3>& stops, double t) {
    if (stops.size() == 1) return stops[0];
    double f = clamp01(t) * double(stops.size() - 1);
    size_t i = std::min(size_t(f), stops.size() - 2);
    return mix(stops[i], stops[i + 1], f - double(i));
}

V3 Image::sample(double x, double y) const {
    x = std::clamp(x, 0.0, w - 1.0);
    y = std::clamp(y, 0.0, h - 1.0);
    int ix = std::min(int(x), w - 2 < 0 ? 0 : w - 2), iy = std::min(int(y), h - 2 < 0 ? 0 : h - 2);
    double fx = x - ix, fy = y - iy;
    int ix1 = std::min(ix + 1, w - 1), iy1 = std::min(iy + 1, h - 1);
    return mix(mix(at(ix, iy), at(ix1, iy), fx), mix(at(ix, iy1), at(ix1, iy1), fx), fy);
}

V3 dither_ramp(const std::vector<V3>& colours, double t, int x, int y) {
    double f = clamp01(t) * double(colours.size() - 1);
    int i = int(f);
    if (i >= int(colours.size()) - 1) return colours.back();
    return (f - i) > bayer4(x, y) ? colours[size_t(i) + 1] : colours[size_t(i)];
}

// ---------------------------------------------------------------------------------------------
// Noise

uint32_t hash3(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h = (h << 11) | (h >> 21);
    h ^= uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

namespace {
inline double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline double grad2(uint32_t h, double x, double y) {
    static const double g[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071, 0.7071}, {-0.7071, 0.7071},
                                   {0.7071, -0.7071}, {-0.7071, -0.7071}};
    const double* v = g[h & 7];
    return v[0] * x + v[1] * y;
}
inline double grad3(uint32_t h, double x, double y, double z) {
    switch (h % 12) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x + z;
        case 5: return -x + z;
        case 6: return x - z;
        case 7: return -x - z;
        case 8: return y + z;
        case 9: return -y + z;
        case 10: return y - z;
        default: return -y - z;
    }
}
}  // namespace

double noise2(double x, double y, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    double u = fade(fx), v = fade(fy);
    double a = grad2(hash3(ix, iy, 0, seed), fx, fy);
    double b = grad2(hash3(ix + 1, iy, 0, seed), fx - 1, fy);
    double c = grad2(hash3(ix, iy + 1, 0, seed), fx, fy - 1);
    double d = grad2(hash3(ix + 1, iy + 1, 0, seed), fx - 1, fy - 1);
    return 1.4 * lerp(lerp(a, b, u), lerp(c, d, u), v);
}

double noise3(double x, double y, double z, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y)), iz = int(std::floor(z));
    double fx = x - ix, fy = y - iy, fz = z - iz;
    double u = fade(fx), v = fade(fy), w = fade(fz);
    auto g = [&](int dx, int dy, int dz) {
        return grad3(hash3(ix + dx, iy + dy, iz + dz, seed), fx - dx, fy - dy, fz - dz);
    };
    double x00 = lerp(g(0, 0, 0), g(1, 0, 0), u), x10 = lerp(g(0, 1, 0), g(1, 1, 0), u);
    double x01 = lerp(g(0, 0, 1), g(1, 0, 1), u), x11 = lerp(g(0, 1, 1), g(1, 1, 1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

double fbm2(double x, double y, int octaves, uint32_t seed, double gain) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2(x, y, seed + uint32_t(i) * 1013u);
        norm += amp;
        amp *= gain;
        // Rotate a little between octaves so the lattice does not show.
        double nx = 1.6 * x + 1.2 * y + 17.3, ny = -1.2 * x + 1.6 * y + 5.1;
        x = nx;
        y = ny;
    }
    return sum / norm;
}

double fbm3(double x, double y, double z, int octaves, uint32_t seed, double gain) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise3(x, y, z, seed + uint32_t(i) * 1013u);
        norm += amp;
        amp *= gain;
        x = x * 2.03 + 3.1;
        y = y * 2.03 - 1.7;
        z = z * 2.03 + 7.9;
    }
    return sum / norm;
}

// ---------------------------------------------------------------------------------------------
// Shapes

void raster_polygon(int w, int h, const Poly& pts, bool aa, const std::function<void(int, int, double)>& paint) {
    if (pts.size() < 3) return;
    double miny = 1e30, maxy = -1e30, minx = 1e30, maxx = -1e30;
    for (auto& p : pts) {
        miny = std::min(miny, p.second);
        maxy = std::max(maxy, p.second);
        minx = std::min(minx, p.first);
        maxx = std::max(maxx, p.first);
    }
    int y0 = std::max(0, int(std::floor(miny))), y1 = std::min(h - 1, int(std::ceil(maxy)));
    if (y0 > y1 || maxx < 0 || minx >= w) return;
    const int subrows = aa ? 5 : 1;
    std::vector<double> cov(size_t(w), 0.0);
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        int lo = w, hi = -1;
        for (int s = 0; s < subrows; ++s) {
            double sy = y + (s + 0.5) / subrows;
            xs.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                const Pt& a = pts[i];
                const Pt& b = pts[(i + 1) % pts.size()];
                if ((a.second <= sy) != (b.second <= sy))
                    xs.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                double xa = std::max(0.0, xs[i]), xb = std::min(double(w), xs[i + 1]);
                if (xb <= xa) continue;
                if (aa) {
                    int ia = int(xa), ib = int(xb);
                    double wgt = 1.0 / subrows;
                    if (ia == ib) {
                        cov[size_t(ia)] += (xb - xa) * wgt;
                    } else {
                        cov[size_t(ia)] += (ia + 1 - xa) * wgt;
                        for (int k = ia + 1; k < ib; ++k) cov[size_t(k)] += wgt;
                        if (ib < w) cov[size_t(ib)] += (xb - ib) * wgt;
                    }
                    lo = std::min(lo, ia);
                    hi = std::max(hi, std::min(ib, w - 1));
                } else {
                    int ia = int(std::ceil(xa - 0.5)), ib = int(std::ceil(xb - 0.5)) - 1;
                    for (int k = ia; k <= ib; ++k) cov[size_t(k)] = 1;
                    if (ia <= ib) {
                        lo = std::min(lo, ia);
                        hi = std::max(hi, ib);
                    }
                }
            }
        }
        for (int x = lo; x <= hi; ++x) {
            double c = std::min(1.0, cov[size_t(x)]);
            cov[size_t(x)] = 0;
            if (c > 1e-4) paint(x, y, c);
        }
    }
}

void fill_polygon(Image& img, const Poly& pts, V3 c, double alpha, bool aa) {
    raster_polygon(img.w, img.h, pts, aa, [&](int x, int y, double cov) { img.blend(x, y, c, cov * alpha); });
}

void fill_polygon(Image& img, const Poly& pts, const std::function<V3(int, int)>& shader, double alpha, bool aa) {
    raster_polygon(img.w, img.h, pts, aa,
                   [&](int x, int y, double cov) { img.blend(x, y, shader(x, y), cov * alpha); });
}

void fill_rect(Image& img, int x0, int y0, int x1, int y1, V3 c) {
    for (int y = std::max(0, y0); y <= std::min(img.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.w - 1, x1); ++x) img.at(x, y) = c;
}

void fill_rect(Image& img, int x0, int y0, int x1, int y1, const std::function<V3(int, int)>& shader) {
    for (int y = std::max(0, y0); y <= std::min(img.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.w - 1, x1); ++x) img.at(x, y) = shader(x, y);
}

void fill_circle(Image& img, double cx, double cy, double r, V3 c, double alpha, bool aa) {
    int x0 = int(std::floor(cx - r - 1)), x1 = int(std::ceil(cx + r + 1));
    int y0 = int(std::floor(cy - r - 1)), y1 = int(std::ceil(cy + r + 1));
    for (int y = std::max(0, y0); y <= std::min(img.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.w - 1, x1); ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            double cov = aa ? clamp01(r - d + 0.5) : (d <= r ? 1.0 : 0.0);
            if (cov > 0) img.blend(x, y, c, cov * alpha);
        }
}

Poly ellipse_poly(double cx, double cy, double rx, double ry, double angle, int n) {
    if (n <= 0) n = std::clamp(int((rx + ry) * 1.5), 12, 400);
    Poly p;
    double ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        double ex = std::cos(t) * rx, ey = std::sin(t) * ry;
        p.push_back({cx + ex * ca - ey * sa, cy + ex * sa + ey * ca});
    }
    return p;
}

void fill_ellipse(Image& img, double cx, double cy, double rx, double ry, V3 c, double alpha, bool aa, double angle) {
    fill_polygon(img, ellipse_poly(cx, cy, rx, ry, angle), c, alpha, aa);
}

void draw_line(Image& img, double x0, double y0, double x1, double y1, double width, V3 c, double alpha, bool aa) {
    double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
    if (l < 1e-9) return;
    double nx = -dy / l * width / 2, ny = dx / l * width / 2;
    fill_polygon(img, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c, alpha, aa);
}

void pixel_line(Image& img, int x0, int y0, int x1, int y1, V3 c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        img.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void glow(Image& img, double cx, double cy, double r, V3 c, double strength, double power) {
    int x0 = int(std::floor(cx - r)), x1 = int(std::ceil(cx + r));
    int y0 = int(std::floor(cy - r)), y1 = int(std::ceil(cy + r));
    for (int y = std::max(0, y0); y <= std::min(img.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.w - 1, x1); ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d < 1) img.at(x, y) += c * (strength * std::pow(1 - d, power));
        }
}

namespace {
void box_pass(double* data, int n, int stride, int r, std::vector<double>& tmp) {
    tmp.assign(size_t(n), 0);
    double sum = 0;
    auto get = [&](int i) { return data[size_t(std::clamp(i, 0, n - 1)) * size_t(stride)]; };
    for (int i = -r; i <= r; ++i) sum += get(i);
    for (int i = 0; i < n; ++i) {
        tmp[size_t(i)] = sum / (2 * r + 1);
        sum += get(i + r + 1) - get(i - r);
    }
    for (int i = 0; i < n; ++i) data[size_t(i) * size_t(stride)] = tmp[size_t(i)];
}
}  // namespace

void blur(std::vector<double>& f, int w, int h, int radius) {
    if (radius <= 0) return;
    std::vector<double> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) box_pass(&f[size_t(y) * w], w, 1, radius, tmp);
        for (int x = 0; x < w; ++x) box_pass(&f[size_t(x)], h, w, radius, tmp);
    }
}

void blur(Image& img, int radius) {
    std::vector<double> ch(img.px.size());
    for (int c = 0; c < 3; ++c) {
        for (size_t i = 0; i < ch.size(); ++i) ch[i] = c == 0 ? img.px[i].x : c == 1 ? img.px[i].y : img.px[i].z;
        blur(ch, img.w, img.h, radius);
        for (size_t i = 0; i < ch.size(); ++i) (c == 0 ? img.px[i].x : c == 1 ? img.px[i].y : img.px[i].z) = ch[i];
    }
}

Image render_adaptive(int w, int h, const std::function<V3(double, double, int)>& shade, double threshold) {
    Image first(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) first.at(x, y) = shade(x + 0.5, y + 0.5, 4);
    Image out = first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const V3 c = first.at(x, y);
            double diff = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!first.inside(x + dx, y + dy)) continue;
                    V3 d = first.at(x + dx, y + dy) - c;
                    diff = std::max(diff, std::max(std::fabs(d.x), std::max(std::fabs(d.y), std::fabs(d.z))));
                }
            if (diff <= threshold) continue;
            V3 sum = c * 0.2;
            for (int k = 0; k < 4; ++k) sum += shade(x + 0.25 + 0.5 * (k & 1), y + 0.25 + 0.5 * (k >> 1), k) * 0.2;
            out.at(x, y) = sum;
        }
    return out;
}

Image downsample(const Image& big, int f) {
    Image out(big.w / f, big.h / f);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            V3 s;
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i) s += big.at(x * f + i, y * f + j);
            out.at(x, y) = s / double(f * f);
        }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Bitmap font. Body rows are 7 (capital height), lower case uses rows 2-6, descenders two more.

namespace {

struct GlyphDef {
    char32_t c;
    const char* rows;  // 7 or 9 rows of 5 characters, separated by spaces
};

const GlyphDef kGlyphs[] = {
    {' ', "..... ..... ..... ..... ..... ..... ....."},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
    {'"', ".#.#. .#.#. ..... ..... ..... ..... ....."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', "..#.. ..#.. .#... ..... ..... ..... ....."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {',', "..... ..... ..... ..... .##.. ..#.. .#..."},
    {'-', "..... ..... ..... ##### ..... ..... ....."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.."},
    {'/', "..... ....# ...#. ..#.. .#... #.... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', "..... .##.. .##.. ..... .##.. .##.. ....."},
    {';', "..... .##.. .##.. ..... .##.. ..#.. .#..."},
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'=', "..... ..... ##### ..... ##### ..... ....."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".###. #...# ....# .##.# #.#.# #.#.# .###."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "###.. #..#. #...# #...# #...# #..#. ###.."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', ".###. .#... .#... .#... .#... .#... .###."},
    {'\\', "..... #.... .#... ..#.. ...#. ....# ....."},
    {']', ".###. ...#. ...#. ...#. ...#. ...#. .###."},
    {'^', "..#.. .#.#. #...# ..... ..... ..... ....."},
    {'_', "..... ..... ..... ..... ..... ..... #####"},
    {'`', ".#... ..#.. ..... ..... ..... ..... ....."},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... #.##. ##..# #...# #...# ####."},
    {'c', "..... ..... .###. #.... #.... #...# .###."},
    {'d', "....# ....# .##.# #..## #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#..."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...#"},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#"},
    {'n', "..... ..... #.##. ##..# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #...."},
    {'s', "..... ..... .###. #.... .###. ....# ####."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##."},
    {'u', "..... ..... #...# #...# #...# #..## .##.#"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'{', "..##. .#... .#... #.... .#... .#... ..##."},
    {'|', "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'}', "##... ..#.. ..#.. ...#. ..#.. ..#.. ##..."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ....."},
    {0x131, "..... ..... .##.. ..#.. ..#.. ..#.. .###."},  // dotless i, base of í
};

std::array<uint8_t, 11> base_rows(char32_t c) {
    std::array<uint8_t, 11> out{};
    for (const GlyphDef& g : kGlyphs) {
        if (g.c != c) continue;
        const char* p = g.rows;
        int row = 2;
        int bits = 0, n = 0;
        for (; *p; ++p) {
            if (*p == ' ') continue;
            bits = (bits << 1) | (*p == '#' ? 1 : 0);
            if (++n == 5) {
                out[size_t(row++)] = uint8_t(bits);
                bits = 0;
                n = 0;
            }
        }
        return out;
    }
    return base_rows('?');
}

}  // namespace

std::u32string utf32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else { cp = c & 0x07; extra = 3; }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

std::array<uint8_t, 11> glyph_rows(char32_t c) {
    // Accented letters: the base glyph and an accent, above the capital or the x-height.
    enum Accent { kNone, kAcute, kDiaeresis, kDouble };
    struct Acc { char32_t c, base; Accent a; };
    static const Acc acc[] = {
        {U'á', 'a', kAcute}, {U'é', 'e', kAcute}, {U'í', 0x131, kAcute}, {U'ó', 'o', kAcute},
        {U'ö', 'o', kDiaeresis}, {U'ő', 'o', kDouble}, {U'ú', 'u', kAcute}, {U'ü', 'u', kDiaeresis},
        {U'ű', 'u', kDouble}, {U'Á', 'A', kAcute}, {U'É', 'E', kAcute}, {U'Í', 'I', kAcute},
        {U'Ó', 'O', kAcute}, {U'Ö', 'O', kDiaeresis}, {U'Ő', 'O', kDouble}, {U'Ú', 'U', kAcute},
        {U'Ü', 'U', kDiaeresis}, {U'Ű', 'U', kDouble}};
    for (const Acc& a : acc) {
        if (a.c != c) continue;
        std::array<uint8_t, 11> g = base_rows(a.base);
        bool capital = a.base >= 'A' && a.base <= 'Z';
        int top = capital ? 0 : 2;  // first of the two accent rows
        switch (a.a) {
            case kAcute: g[size_t(top)] |= 0b00010; g[size_t(top + 1)] |= 0b00100; break;
            case kDiaeresis: g[size_t(top + 1)] |= 0b01010; break;
            case kDouble: g[size_t(top)] |= 0b00101; g[size_t(top + 1)] |= 0b01010; break;
            case kNone: break;
        }
        return g;
    }
    return base_rows(c);
}

int draw_text(Image& img, int x, int y, const std::string& utf8, V3 c, int scale, int advance, bool bold) {
    int cx = x;
    for (char32_t ch : utf32(utf8)) {
        auto g = glyph_rows(ch);
        for (int r = 0; r < 11; ++r) {
            int bits = g[size_t(r)] << 1;  // six columns, the last one free for bold
            if (bold) bits |= bits >> 1;
            for (int col = 0; col < 6; ++col) {
                if (!(bits >> (5 - col) & 1)) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) img.set(cx + col * scale + sx, y + (r - 2) * scale + sy, c);
            }
        }
        cx += advance * scale;
    }
    return cx - x;
}

int text_width(const std::string& utf8, int scale, int advance) {
    return int(utf32(utf8).size()) * advance * scale - (advance - 5) * scale;
}

// ---------------------------------------------------------------------------------------------
// Logo letters: polylines on a grid 4 wide (I and punctuation narrower), 6 high, y down.

namespace {

struct LogoGlyph {
    char32_t c;
    double width;
    std::vector<std::vector<Pt>> lines;
};

const std::vector<LogoGlyph>& logo_glyphs() {
    static const std::vector<LogoGlyph> g = {
        {'A', 4, {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}, {{0, 3.4}, {4, 3.4}}}},
        {'B', 4, {{{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}},
        {'C', 4, {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}}}},
        {'D', 4, {{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}},
        {'E', 4, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'F', 4, {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
        {'G', 4, {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}, {4, 3.2}, {2.2, 3.2}}}},
        {'H', 4, {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
        {'I', 0, {{{0, 0}, {0, 6}}}},
        {'J', 4, {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'K', 4, {{{0, 0}, {0, 6}}, {{0, 3.2}, {1.2, 3.2}, {4, 0}}, {{1.2, 3.2}, {4, 6}}}},
        {'L', 4, {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', 5, {{{0, 6}, {0, 0}, {2.5, 2.5}, {5, 0}, {5, 6}}}},
        {'N', 4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', 4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'P', 4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.4}, {3, 3.4}, {0, 3.4}}}},
        {'Q', 4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}, {{2.2, 4.2}, {4, 6}}}},
        {'R', 4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.4}, {3, 3.4}, {0, 3.4}}, {{2.2, 3.4}, {4, 6}}}},
        {'S', 4, {{{4, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
        {'T', 4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'U', 4, {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
        {'V', 4, {{{0, 0}, {0, 3}, {2, 6}, {4, 3}, {4, 0}}}},
        {'W', 5, {{{0, 0}, {0, 6}, {2.5, 3.5}, {5, 6}, {5, 0}}}},
        {'X', 4, {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
        {'Y', 4, {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
        {'Z', 4, {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
        {'0', 4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'1', 2, {{{0, 0}, {1, 0}, {1, 6}}, {{0, 6}, {2, 6}}}},
        {'2', 4, {{{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 4}, {0, 6}, {4, 6}}}},
        {'3', 4, {{{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
        {'4', 4, {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
        {'5', 4, {{{4, 0}, {0, 0}, {0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
        {'6', 4, {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
        {'7', 4, {{{0, 0}, {4, 0}, {4, 1}, {1.5, 6}}}},
        {'8', 4, {{{1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}},
                  {{1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}}}},
        {'9', 4, {{{4, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}}}},
        {'#', 4, {{{1.3, 0.5}, {1.3, 5.5}}, {{2.7, 0.5}, {2.7, 5.5}}, {{0, 2.1}, {4, 2.1}}, {{0, 3.9}, {4, 3.9}}}},
        {'\'', 0, {{{0, 0}, {0, 1.6}}}},
        {'-', 2, {{{0, 3}, {2, 3}}}},
        {'.', 0, {{{0, 5.6}, {0, 6}}}},
        {' ', 1.5, {}},
    };
    return g;
}

const LogoGlyph* find_logo_glyph(char32_t c) {
    for (const LogoGlyph& g : logo_glyphs())
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

double LogoText::sdf(double x, double y) const {
    const double inf = 1e9;
    double best = inf;
    const double t = stroke;
    for (const Box& b : boxes) {
        double px = x - b.ax, py = y - b.ay;
        double s = px * b.ux + py * b.uy, q = std::fabs(-px * b.uy + py * b.ux);
        double across = q - t;
        double lo = -s - (b.round_a ? t : b.ext_a), hi = s - b.len - (b.round_b ? t : b.ext_b);
        if (std::max(across, std::max(lo, hi)) >= best) continue;  // cannot be nearer
        double d;
        if (s < 0 && b.round_a) {
            d = hyp(s, q) - t;
        } else if (s > b.len && b.round_b) {
            d = hyp(s - b.len, q) - t;
        } else {
            // Square ends limit the depth too; round ends do not.
            double along = std::max(b.round_a ? -inf : -s - b.ext_a, b.round_b ? -inf : s - b.len - b.ext_b);
            double ox = std::max(along, 0.0), oy = std::max(across, 0.0);
            d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(along, across), 0.0);
        }
        best = std::min(best, d);
    }
    for (const auto& dsc : discs) best = std::min(best, hyp(x - dsc[0], y - dsc[1]) - dsc[2]);
    // Cut slanted stroke ends flat at the cap line and the base line.
    double band = std::max(band_top - y, y - band_bottom);
    return std::max(best, band);
}

double logo_text_width(const std::string& utf8, double unit, double stroke, double gap) {
    double w = 0;
    for (char32_t c : utf32(utf8)) {
        char32_t base = c == U'Á' ? U'A' : c;
        const LogoGlyph* g = find_logo_glyph(base);
        w += ((g ? g->width : 2) + 2 * stroke + gap) * unit;
    }
    return w - gap * unit;
}

LogoText logo_text(const std::string& utf8, double x, double y, double unit, double stroke, double gap, double slant) {
    LogoText t;
    double t_px = stroke * unit;
    t.stroke = t_px;
    t.band_top = y - t_px;
    t.band_bottom = y + 6 * unit + t_px;
    double pen = x + t_px;
    t.x0 = 1e9; t.x1 = -1e9; t.y0 = 1e9; t.y1 = -1e9;
    auto map = [&](Pt p) -> Pt {
        double px = pen + p.first * unit, py = y + p.second * unit;
        return {px + slant * (y + 6 * unit - py), py};
    };
    auto add_box = [&](Pt a, Pt b, double ext_a, double ext_b, bool round_a, bool round_b) {
        double dx = b.first - a.first, dy = b.second - a.second, l = std::hypot(dx, dy);
        double ux = l > 0 ? dx / l : 0, uy = l > 0 ? dy / l : 1;
        t.boxes.push_back({a.first, a.second, ux, uy, l, ext_a, ext_b, round_a, round_b});
        double ea = round_a ? t_px : ext_a, eb = round_b ? t_px : ext_b;
        for (Pt p : {Pt{a.first - ux * ea, a.second - uy * ea}, Pt{b.first + ux * eb, b.second + uy * eb}}) {
            t.x0 = std::min(t.x0, p.first - t_px); t.x1 = std::max(t.x1, p.first + t_px);
            t.y0 = std::min(t.y0, p.second - t_px); t.y1 = std::max(t.y1, p.second + t_px);
        }
    };
    auto axis = [](Pt a, Pt b) { return std::fabs(a.first - b.first) < 1e-9 || std::fabs(a.second - b.second) < 1e-9; };
    for (char32_t c : utf32(utf8)) {
        bool acute = c == U'Á';
        const LogoGlyph* g = find_logo_glyph(acute ? U'A' : c);
        double gw = g ? g->width : 2;
        if (g) {
            for (const auto& line : g->lines) {
                std::vector<Pt> p;
                for (Pt q : line) p.push_back(map(q));
                bool closed = line.size() > 2 && line.front() == line.back();
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    double ext[2];
                    bool round_end[2];
                    bool diag = !axis(line[i], line[i + 1]);
                    for (int e = 0; e < 2; ++e) {
                        size_t v = i + size_t(e);  // the vertex at this end
                        bool end = !closed && (v == 0 || v == p.size() - 1);
                        bool round = false;
                        if (end) {
                            // Free ends: square, or for slanted strokes cut flat by the band.
                            bool on_band = line[v].second == 0 || line[v].second == 6;
                            ext[e] = !diag ? t_px : on_band ? 2.6 * t_px : 0;
                            round = diag && !on_band;
                        } else {
                            // A joint: square corner where two straight strokes meet at a right
                            // angle, a round fill otherwise.
                            size_t other = e == 0 ? (v == 0 ? p.size() - 2 : v - 1) : (v + 1 == p.size() ? 1 : v + 1);
                            bool square = !diag && axis(line[other], line[v]);
                            ext[e] = square ? t_px : 0;
                            round = !square;
                        }
                        round_end[e] = round;
                    }
                    add_box(p[i], p[i + 1], ext[0], ext[1], round_end[0], round_end[1]);
                }
            }
        }
        if (acute) {
            // The accent sits above the cap line, so it is added as discs, free of the band cut.
            Pt a = map({gw * 0.45, -1.1}), b = map({gw * 0.8, -2.3});
            for (int k = 0; k <= 8; ++k) {
                double f = k / 8.0;
                t.discs.push_back({lerp(a.first, b.first, f), lerp(a.second, b.second, f), t_px * 0.8});
            }
            t.band_top = std::min(t.band_top, b.second - t_px);
            t.y0 = std::min(t.y0, b.second - t_px);
        }
        pen += (gw + 2 * stroke + gap) * unit;
    }
    t.width = pen - x - gap * unit - t_px;
    if (t.boxes.empty()) { t.x0 = t.x1 = x; t.y0 = t.y1 = y; }
    return t;
}

std::vector<double> logo_field(const LogoText& t, int w, int h, double limit) {
    std::vector<double> f(size_t(w) * h, limit);
    int x0 = std::max(0, int(t.x0 - limit)), x1 = std::min(w - 1, int(t.x1 + limit));
    int y0 = std::max(0, int(t.y0 - limit)), y1 = std::min(h - 1, int(t.y1 + limit));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) f[size_t(y) * w + x] = std::min(limit, t.sdf(x + 0.5, y + 0.5));
    return f;
}

// ---------------------------------------------------------------------------------------------
// Quantiser

namespace {

struct Col {
    double r, g, b, n;
};
constexpr double kWr = 3, kWg = 4, kWb = 2;  // rough perceptual weights

inline double cdist(double r0, double g0, double b0, double r1, double g1, double b1) {
    double dr = r0 - r1, dg = g0 - g1, db = b0 - b1;
    return kWr * dr * dr + kWg * dg * dg + kWb * db * db;
}

std::vector<std::array<double, 3>> median_cut(const std::vector<Col>& cols, int want) {
    struct Box { std::vector<int> idx; double err; int axis; };
    auto measure = [&](Box& b) {
        double n = 0, s[3] = {0, 0, 0}, ss[3] = {0, 0, 0};
        for (int i : b.idx) {
            const Col& c = cols[size_t(i)];
            double v[3] = {c.r, c.g, c.b};
            n += c.n;
            for (int k = 0; k < 3; ++k) { s[k] += v[k] * c.n; ss[k] += v[k] * v[k] * c.n; }
        }
        double w[3] = {kWr, kWg, kWb};
        b.err = 0;
        double best = -1;
        for (int k = 0; k < 3; ++k) {
            double var = n > 0 ? (ss[k] - s[k] * s[k] / n) * w[k] : 0;
            b.err += var;
            if (var > best) { best = var; b.axis = k; }
        }
    };
    std::vector<Box> boxes(1);
    for (size_t i = 0; i < cols.size(); ++i) boxes[0].idx.push_back(int(i));
    measure(boxes[0]);
    while (int(boxes.size()) < want) {
        int pick = -1;
        double worst = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].idx.size() > 1 && boxes[i].err > worst) { worst = boxes[i].err; pick = int(i); }
        if (pick < 0) break;
        Box& b = boxes[size_t(pick)];
        int ax = b.axis;
        auto key = [&](int i) { const Col& c = cols[size_t(i)]; return ax == 0 ? c.r : ax == 1 ? c.g : c.b; };
        std::sort(b.idx.begin(), b.idx.end(), [&](int a, int c) { return key(a) < key(c) || (key(a) == key(c) && a < c); });
        double total = 0;
        for (int i : b.idx) total += cols[size_t(i)].n;
        double acc = 0;
        size_t cut = 1;
        for (size_t i = 0; i + 1 < b.idx.size(); ++i) {
            acc += cols[size_t(b.idx[i])].n;
            cut = i + 1;
            if (acc >= total / 2) break;
        }
        Box nb;
        nb.idx.assign(b.idx.begin() + long(cut), b.idx.end());
        b.idx.resize(cut);
        measure(b);
        measure(nb);
        boxes.push_back(std::move(nb));
    }
    std::vector<std::array<double, 3>> out;
    for (const Box& b : boxes) {
        double n = 0, s[3] = {0, 0, 0};
        for (int i : b.idx) {
            const Col& c = cols[size_t(i)];
            n += c.n; s[0] += c.r * c.n; s[1] += c.g * c.n; s[2] += c.b * c.n;
        }
        out.push_back({s[0] / n, s[1] / n, s[2] / n});
    }
    return out;
}

// The VGA DAC takes 6 bits: keep what the program will show (value >> 2), widened back to 8.
inline int dac6(double v) {
    int six = std::clamp(int(std::lround(v * 63.0 / 255.0)), 0, 63);
    return six << 2 | six >> 4;
}

}  // namespace

Picture quantize(const Image& img, const Quant& q) {
    Picture pic(img.w, img.h);
    const size_t n = img.px.size();
    std::vector<uint32_t> rgb8(n);
    for (size_t i = 0; i < n; ++i) {
        const V3& c = img.px[i];
        int r = int(std::lround(clamp01(c.x) * 255)), g = int(std::lround(clamp01(c.y) * 255)),
            b = int(std::lround(clamp01(c.z) * 255));
        rgb8[i] = uint32_t(r << 16 | g << 8 | b);
    }
    std::vector<bool> used(256, false);
    std::vector<std::array<int, 3>> pal(256, {0, 0, 0});
    std::unordered_map<uint32_t, int> fixed_of;
    for (auto& f : q.fixed) {
        used[size_t(f.first)] = true;
        pal[size_t(f.first)] = f.second;
        fixed_of[uint32_t(f.second[0] << 16 | f.second[1] << 8 | f.second[2])] = f.first;
    }
    std::vector<int> free_slots;
    for (int i = 0; i < q.colours; ++i)
        if (!used[size_t(i)]) free_slots.push_back(i);

    // Few colours: keep them exactly, no dithering needed.
    std::vector<uint32_t> uniq(rgb8);
    std::sort(uniq.begin(), uniq.end());
    uniq.erase(std::unique(uniq.begin(), uniq.end()), uniq.end());
    std::vector<uint32_t> own;
    for (uint32_t c : uniq)
        if (!fixed_of.count(c)) own.push_back(c);
    if (own.size() <= free_slots.size()) {
        std::unordered_map<uint32_t, int> index(fixed_of);
        // Darkest first, so the palette reads as ramps in a palette viewer.
        std::sort(own.begin(), own.end(), [](uint32_t a, uint32_t b) {
            auto l = [](uint32_t c) { return 299 * int(c >> 16) + 587 * int((c >> 8) & 255) + 114 * int(c & 255); };
            return l(a) < l(b) || (l(a) == l(b) && a < b);
        });
        for (size_t i = 0; i < own.size(); ++i) {
            int slot = free_slots[i];
            index[own[i]] = slot;
            pal[size_t(slot)] = {dac6(own[i] >> 16), dac6((own[i] >> 8) & 255), dac6(own[i] & 255)};
        }
        for (size_t i = 0; i < n; ++i) pic.pixels[i] = uint8_t(index[rgb8[i]]);
        for (int i = 0; i < 256; ++i) pic.set_colour(i, pal[size_t(i)][0], pal[size_t(i)][1], pal[size_t(i)][2]);
        return pic;
    }

    // Histogram on 6 bits per channel, each bin keeping the mean of its colours.
    std::vector<Col> bins(1 << 18, Col{0, 0, 0, 0});
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = rgb8[i];
        int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
        Col& bin = bins[size_t((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2))];
        bin.r += r; bin.g += g; bin.b += b; bin.n += 1;
    }
    std::vector<Col> cols;
    for (const Col& b : bins)
        if (b.n > 0) cols.push_back({b.r / b.n, b.g / b.n, b.b / b.n, b.n});

    std::vector<std::array<double, 3>> centres = median_cut(cols, int(free_slots.size()));
    // k-means: fixed entries attract colours but do not move.
    std::vector<std::array<double, 3>> all;
    std::vector<bool> movable;
    for (auto& c : centres) { all.push_back(c); movable.push_back(true); }
    for (auto& f : q.fixed) {
        all.push_back({double(f.second[0]), double(f.second[1]), double(f.second[2])});
        movable.push_back(false);
    }
    for (int iter = 0; iter < 6; ++iter) {
        std::vector<std::array<double, 4>> acc(all.size(), {0, 0, 0, 0});
        for (const Col& c : cols) {
            size_t best = 0;
            double bd = 1e30;
            for (size_t k = 0; k < all.size(); ++k) {
                double d = cdist(c.r, c.g, c.b, all[k][0], all[k][1], all[k][2]);
                if (d < bd) { bd = d; best = k; }
            }
            acc[best][0] += c.r * c.n; acc[best][1] += c.g * c.n; acc[best][2] += c.b * c.n; acc[best][3] += c.n;
        }
        for (size_t k = 0; k < all.size(); ++k)
            if (movable[k] && acc[k][3] > 0) all[k] = {acc[k][0] / acc[k][3], acc[k][1] / acc[k][3], acc[k][2] / acc[k][3]};
    }
    for (size_t k = 0; k < centres.size(); ++k) centres[k] = all[k];
    std::sort(centres.begin(), centres.end(), [](const auto& a, const auto& b) {
        double la = 0.299 * a[0] + 0.587 * a[1] + 0.114 * a[2], lb = 0.299 * b[0] + 0.587 * b[1] + 0.114 * b[2];
        return la < lb || (la == lb && a < b);
    });
    for (size_t k = 0; k < centres.size(); ++k) {
        int slot = free_slots[k];
        pal[size_t(slot)] = {dac6(centres[k][0]), dac6(centres[k][1]), dac6(centres[k][2])};
    }
    std::vector<int> candidates(free_slots.begin(), free_slots.begin() + long(centres.size()));
    for (auto& f : q.fixed) candidates.push_back(f.first);

    // Nearest entry, cached on 7 bits per channel.
    std::vector<int16_t> cache(size_t(1) << 21, -1);
    auto nearest = [&](double r, double g, double b) -> int {
        int ir = std::clamp(int(r), 0, 255), ig = std::clamp(int(g), 0, 255), ib = std::clamp(int(b), 0, 255);
        size_t key = size_t((ir >> 1) << 14 | (ig >> 1) << 7 | (ib >> 1));
        if (cache[key] >= 0) return cache[key];
        double cr = (ir | 1), cg = (ig | 1), cb = (ib | 1);
        int best = 0;
        double bd = 1e30;
        for (int k : candidates) {
            double d = cdist(cr, cg, cb, pal[size_t(k)][0], pal[size_t(k)][1], pal[size_t(k)][2]);
            if (d < bd) { bd = d; best = k; }
        }
        cache[key] = int16_t(best);
        return best;
    };

    const int w = img.w, h = img.h;
    if (q.dither == Dither::Floyd) {
        std::vector<std::array<double, 3>> err0(size_t(w) + 2, {0, 0, 0}), err1(size_t(w) + 2, {0, 0, 0});
        for (int y = 0; y < h; ++y) {
            bool ltr = (y & 1) == 0;
            for (auto& e : err1) e = {0, 0, 0};
            for (int k = 0; k < w; ++k) {
                int x = ltr ? k : w - 1 - k;
                size_t i = size_t(y) * w + x;
                double s = q.strength * (q.dither_mask ? double((*q.dither_mask)[i]) : 1.0);
                uint32_t c = rgb8[i];
                double want[3] = {double(c >> 16), double((c >> 8) & 255), double(c & 255)};
                double v[3];
                for (int ch = 0; ch < 3; ++ch) v[ch] = std::clamp(want[ch] + err0[size_t(x) + 1][size_t(ch)] * s, -20.0, 275.0);
                int idx = nearest(v[0], v[1], v[2]);
                pic.pixels[i] = uint8_t(idx);
                int dir = ltr ? 1 : -1;
                for (int ch = 0; ch < 3; ++ch) {
                    double e = v[ch] - pal[size_t(idx)][size_t(ch)];
                    err0[size_t(x + dir) + 1][size_t(ch)] += e * 7 / 16;
                    err1[size_t(x - dir) + 1][size_t(ch)] += e * 3 / 16;
                    err1[size_t(x) + 1][size_t(ch)] += e * 5 / 16;
                    err1[size_t(x + dir) + 1][size_t(ch)] += e * 1 / 16;
                }
            }
            std::swap(err0, err1);
        }
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * w + x;
                uint32_t c = rgb8[i];
                double off = 0;
                if (q.dither == Dither::Ordered)
                    off = (bayer4(x, y) - 0.5) * 24 * q.strength * (q.dither_mask ? double((*q.dither_mask)[i]) : 1.0);
                pic.pixels[i] = uint8_t(nearest(double(c >> 16) + off, double((c >> 8) & 255) + off, double(c & 255) + off));
            }
    }
    for (int i = 0; i < 256; ++i) pic.set_colour(i, pal[size_t(i)][0], pal[size_t(i)][1], pal[size_t(i)][2]);
    return pic;
}

}  // namespace rnd
