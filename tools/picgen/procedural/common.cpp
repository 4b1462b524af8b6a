#include "procedural/common.h"

#include <algorithm>
#include <numeric>

namespace proc {

// --- canvas -----------------------------------------------------------------------------
Col Image::sample(double x, double y) const {
    x = std::clamp(x, 0.0, double(w - 1));
    y = std::clamp(y, 0.0, double(h - 1));
    int x0 = std::min(int(x), std::max(0, w - 2)), y0 = std::min(int(y), std::max(0, h - 2));
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    double fx = x - x0, fy = y - y0;
    return mix(mix(at(x0, y0), at(x1, y0), fx), mix(at(x0, y1), at(x1, y1), fx), fy);
}

float Field::sample(double x, double y) const {
    x = std::clamp(x, 0.0, double(w - 1));
    y = std::clamp(y, 0.0, double(h - 1));
    int x0 = std::min(int(x), std::max(0, w - 2)), y0 = std::min(int(y), std::max(0, h - 2));
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float fx = float(x - x0), fy = float(y - y0);
    float a = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    float b = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return a + (b - a) * fy;
}

float Field::sample_wrap(double x, double y) const {
    double fx0 = std::floor(x), fy0 = std::floor(y);
    int x0 = int(fx0) % w, y0 = int(fy0) % h;
    if (x0 < 0) x0 += w;
    if (y0 < 0) y0 += h;
    int x1 = (x0 + 1) % w, y1 = (y0 + 1) % h;
    float fx = float(x - fx0), fy = float(y - fy0);
    float a = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    float b = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return a + (b - a) * fy;
}

namespace {

// One box pass of half-width k along a line of n values (stride apart), edges clamped.
template <typename T>
void box_pass(T* base, int n, int stride, int k, std::vector<T>& tmp) {
    tmp.resize(size_t(n));
    for (int i = 0; i < n; ++i) tmp[size_t(i)] = base[size_t(i) * stride];
    T sum = tmp[0] * float(k + 1);
    for (int i = 1; i <= k; ++i) sum += tmp[size_t(std::min(i, n - 1))];
    float inv = 1.0f / float(2 * k + 1);
    for (int i = 0; i < n; ++i) {
        base[size_t(i) * stride] = sum * inv;
        int add = std::min(i + k + 1, n - 1), sub = std::max(i - k, 0);
        sum += tmp[size_t(add)];
        sum += tmp[size_t(sub)] * -1.0f;
    }
}

int box_half_width(double radius) {
    // Three box passes of width w have the variance of a gaussian with sigma^2 = (w^2-1)/4.
    double w = std::sqrt(4 * radius * radius + 1);
    return std::max(0, int(std::lround((w - 1) / 2)));
}

}  // namespace

void blur(Image& img, double radius) {
    int k = box_half_width(radius);
    if (k == 0) return;
    std::vector<Col> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < img.h; ++y) box_pass(&img.at(0, y), img.w, 1, k, tmp);
        for (int x = 0; x < img.w; ++x) box_pass(&img.at(x, 0), img.h, img.w, k, tmp);
    }
}

void blur(Field& f, double radius) {
    int k = box_half_width(radius);
    if (k == 0) return;
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < f.h; ++y) box_pass(&f.at(0, y), f.w, 1, k, tmp);
        for (int x = 0; x < f.w; ++x) box_pass(&f.at(x, 0), f.h, f.w, k, tmp);
    }
}

// --- noise ------------------------------------------------------------------------------
Noise::Noise(uint64_t seed) {
    Random rng(seed);
    uint8_t p[256];
    for (int i = 0; i < 256; ++i) p[i] = uint8_t(i);
    for (int i = 255; i > 0; --i) std::swap(p[i], p[rng.next() % uint32_t(i + 1)]);
    for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

namespace {
inline double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline double grad2(int h, double x, double y) {
    switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}
inline double grad3(int h, double x, double y, double z) {
    int hh = h & 15;
    double u = hh < 8 ? x : y, v = hh < 4 ? y : (hh == 12 || hh == 14 ? x : z);
    return ((hh & 1) ? -u : u) + ((hh & 2) ? -v : v);
}
}  // namespace

double Noise::operator()(double x, double y) const {
    double fx = std::floor(x), fy = std::floor(y);
    int X = int(fx) & 255, Y = int(fy) & 255;
    x -= fx;
    y -= fy;
    double u = fade(x), v = fade(y);
    int a = perm_[X] + Y, b = perm_[X + 1] + Y;
    double r = lerp(lerp(grad2(perm_[a], x, y), grad2(perm_[b], x - 1, y), u),
                    lerp(grad2(perm_[a + 1], x, y - 1), grad2(perm_[b + 1], x - 1, y - 1), u), v);
    return r * 0.7071;
}

double Noise::operator()(double x, double y, double z) const {
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int X = int(fx) & 255, Y = int(fy) & 255, Z = int(fz) & 255;
    x -= fx;
    y -= fy;
    z -= fz;
    double u = fade(x), v = fade(y), w = fade(z);
    int A = perm_[X] + Y, AA = perm_[A] + Z, AB = perm_[A + 1] + Z;
    int B = perm_[X + 1] + Y, BA = perm_[B] + Z, BB = perm_[B + 1] + Z;
    return lerp(lerp(lerp(grad3(perm_[AA], x, y, z), grad3(perm_[BA], x - 1, y, z), u),
                     lerp(grad3(perm_[AB], x, y - 1, z), grad3(perm_[BB], x - 1, y - 1, z), u), v),
                lerp(lerp(grad3(perm_[AA + 1], x, y, z - 1), grad3(perm_[BA + 1], x - 1, y, z - 1), u),
                     lerp(grad3(perm_[AB + 1], x, y - 1, z - 1), grad3(perm_[BB + 1], x - 1, y - 1, z - 1), u),
                     v),
                w);
}

double Noise::fbm(double x, double y, int octaves, double lacunarity, double gain) const {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * (*this)(x, y);
        norm += amp;
        amp *= gain;
        // Rotate each octave a little so the lattice does not line up.
        double nx = x * 0.8 - y * 0.6, ny = x * 0.6 + y * 0.8;
        x = nx * lacunarity + 17.3;
        y = ny * lacunarity + 9.1;
    }
    return sum / norm * 1.6;
}

double Noise::fbm(double x, double y, double z, int octaves, double lacunarity, double gain) const {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * (*this)(x, y, z);
        norm += amp;
        amp *= gain;
        x = x * lacunarity + 17.3;
        y = y * lacunarity + 9.1;
        z = z * lacunarity + 3.7;
    }
    return sum / norm * 1.6;
}

double Noise::ridged(double x, double y, int octaves, double lacunarity, double gain) const {
    double sum = 0, amp = 1, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        double n = 1 - std::fabs((*this)(x, y) * 1.4);
        n = n * n * weight;
        weight = std::clamp(n * 1.5, 0.0, 1.0);
        sum += amp * n;
        norm += amp;
        amp *= gain;
        double nx = x * 0.8 - y * 0.6, ny = x * 0.6 + y * 0.8;
        x = nx * lacunarity + 17.3;
        y = ny * lacunarity + 9.1;
    }
    return sum / norm;
}

// --- palettes ---------------------------------------------------------------------------
Col ramp_at(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().t) return stops.front().c;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].t) {
            double f = (t - stops[i - 1].t) / std::max(1e-9, stops[i].t - stops[i - 1].t);
            return mix(stops[i - 1].c, stops[i].c, f);
        }
    }
    return stops.back().c;
}

void set_colour(Picture& p, int index, const Col& c) {
    auto to8 = [](float v) { return int(std::lround(clamp01(v) * 255)); };
    p.set_colour(index, to8(c.r), to8(c.g), to8(c.b));
}

Col palette_colour(const Picture& p, int index) {
    return rgb8(p.palette[size_t(index) * 3], p.palette[size_t(index) * 3 + 1], p.palette[size_t(index) * 3 + 2]);
}

void ramp(Picture& p, int first, int last, const std::vector<Stop>& stops) {
    for (int i = first; i <= last; ++i) {
        double t = last == first ? 0.0 : double(i - first) / (last - first);
        set_colour(p, i, ramp_at(stops, t));
    }
}

namespace {
inline uint8_t snap6(int v) {
    int c6 = std::clamp(int(std::lround(v * 63.0 / 255.0)), 0, 63);
    return uint8_t((c6 << 2) | (c6 >> 4));
}
inline int six(float v) { return std::clamp(int(v * 63.0f + 0.5f), 0, 63); }
}  // namespace

void vga_snap(Picture& p) {
    for (auto& v : p.palette) v = snap6(v);
}

// --- quantiser --------------------------------------------------------------------------
namespace {

constexpr float wr = 1.0f, wg = 1.25f, wb = 0.8f;

struct Entry {
    float r, g, b, w;
};

inline float dist(const Entry& e, float r, float g, float b) {
    float dr = e.r - r, dg = e.g - g, db = e.b - b;
    return wr * dr * dr + wg * dg * dg + wb * db * db;
}

// Nearest palette entry for 6-bit keyed colours, filled lazily.
class Nearest {
public:
    Nearest(const std::vector<Entry>& pal, int first) : pal_(pal), first_(first), cache_(1 << 18, -1) {}
    int operator()(float r, float g, float b) {
        int key = (six(r) << 12) | (six(g) << 6) | six(b);
        int16_t& c = cache_[size_t(key)];
        if (c < 0) {
            float kr = (key >> 12) / 63.0f, kg = ((key >> 6) & 63) / 63.0f, kb = (key & 63) / 63.0f;
            float best = 1e30f;
            int bi = 0;
            for (size_t i = 0; i < pal_.size(); ++i) {
                float d = dist(pal_[i], kr, kg, kb);
                if (d < best) {
                    best = d;
                    bi = int(i);
                }
            }
            c = int16_t(bi);
        }
        return c + first_;
    }

private:
    const std::vector<Entry>& pal_;
    int first_;
    std::vector<int16_t> cache_;
};

const int bayer8[64] = {0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26,
                        12, 44, 4,  36, 14, 46, 6,  38, 60, 28, 52, 20, 62, 30, 54, 22,
                        3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27, 49, 17, 57, 25,
                        15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

void map_entries(const Image& img, Picture& pic, const std::vector<Entry>& pal, int first, Dither dither) {
    Nearest nearest(pal, first);
    if (dither == Dither::floyd) {
        // Serpentine Floyd-Steinberg; the error is damped a little so flat areas stay calm.
        std::vector<Col> cur(size_t(img.w) + 2), next(size_t(img.w) + 2);
        for (int y = 0; y < img.h; ++y) {
            std::fill(next.begin(), next.end(), Col{});
            bool rev = y & 1;
            for (int i = 0; i < img.w; ++i) {
                int x = rev ? img.w - 1 - i : i;
                Col v = img.at(x, y) + cur[size_t(x) + 1];
                v.r = std::clamp(v.r, -0.08f, 1.08f);
                v.g = std::clamp(v.g, -0.08f, 1.08f);
                v.b = std::clamp(v.b, -0.08f, 1.08f);
                int idx = nearest(v.r, v.g, v.b);
                pic.at(x, y) = uint8_t(idx);
                const Entry& e = pal[size_t(idx - first)];
                Col err = Col{v.r - e.r, v.g - e.g, v.b - e.b} * 0.92f;
                int d = rev ? -1 : 1;
                cur[size_t(x + d) + 1] += err * (7 / 16.0f);
                next[size_t(x - d) + 1] += err * (3 / 16.0f);
                next[size_t(x) + 1] += err * (5 / 16.0f);
                next[size_t(x + d) + 1] += err * (1 / 16.0f);
            }
            std::swap(cur, next);
        }
    } else {
        float spread = dither == Dither::ordered ? 1.0f / 28 : 0.0f;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                float t = (bayer8[(y & 7) * 8 + (x & 7)] + 0.5f) / 64.0f - 0.5f;
                Col v = img.at(x, y);
                pic.at(x, y) = uint8_t(nearest(v.r + t * spread, v.g + t * spread, v.b + t * spread));
            }
    }
}

}  // namespace

Picture quantise(const Image& img, Dither dither, double detail) {
    // 6-bit histogram with sums, so centroids are exact means.
    std::vector<uint32_t> slot(1 << 18, 0);
    struct Acc {
        double n = 0, r = 0, g = 0, b = 0;
    };
    std::vector<Acc> accs;
    for (const Col& c : img.px) {
        float r = clamp01(c.r), g = clamp01(c.g), b = clamp01(c.b);
        int key = (six(r) << 12) | (six(g) << 6) | six(b);
        if (!slot[size_t(key)]) {
            accs.push_back({});
            slot[size_t(key)] = uint32_t(accs.size());
        }
        Acc& a = accs[slot[size_t(key)] - 1];
        a.n += 1;
        a.r += r;
        a.g += g;
        a.b += b;
    }
    std::vector<Entry> bins;
    bins.reserve(accs.size());
    for (const Acc& a : accs)
        bins.push_back({float(a.r / a.n), float(a.g / a.n), float(a.b / a.n), float(std::pow(a.n, 1.0 - detail))});

    // Median cut: split the box with the largest weighted error along its widest channel.
    struct Box {
        size_t begin, end;
        double err;
        int axis;
    };
    std::vector<size_t> order(bins.size());
    std::iota(order.begin(), order.end(), size_t(0));
    auto chan = [&](size_t i, int axis) { return axis == 0 ? bins[i].r : axis == 1 ? bins[i].g : bins[i].b; };
    auto measure = [&](Box& box) {
        double W = 0, m[3] = {0, 0, 0}, s[3] = {0, 0, 0};
        for (size_t k = box.begin; k < box.end; ++k) {
            size_t i = order[k];
            W += bins[i].w;
            for (int a = 0; a < 3; ++a) m[a] += bins[i].w * chan(i, a);
        }
        for (int a = 0; a < 3; ++a) m[a] /= W;
        for (size_t k = box.begin; k < box.end; ++k) {
            size_t i = order[k];
            for (int a = 0; a < 3; ++a) s[a] += bins[i].w * (chan(i, a) - m[a]) * (chan(i, a) - m[a]);
        }
        const double cw[3] = {wr, wg, wb};
        box.axis = 0;
        box.err = 0;
        double best = -1;
        for (int a = 0; a < 3; ++a) {
            box.err += s[a] * cw[a];
            if (s[a] * cw[a] > best) {
                best = s[a] * cw[a];
                box.axis = a;
            }
        }
        if (box.end - box.begin < 2) box.err = -1;
    };
    std::vector<Box> boxes{{0, bins.size(), 0, 0}};
    measure(boxes[0]);
    while (boxes.size() < 256) {
        size_t bi = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].err > boxes[bi].err) bi = i;
        Box box = boxes[bi];
        if (box.err <= 0) break;
        int axis = box.axis;
        std::sort(order.begin() + long(box.begin), order.begin() + long(box.end),
                  [&](size_t a, size_t b) { return chan(a, axis) < chan(b, axis); });
        double total = 0, run = 0;
        for (size_t k = box.begin; k < box.end; ++k) total += bins[order[k]].w;
        size_t cut = box.begin + 1;
        for (size_t k = box.begin; k < box.end - 1; ++k) {
            run += bins[order[k]].w;
            cut = k + 1;
            if (run >= total / 2) break;
        }
        Box a{box.begin, cut, 0, 0}, b{cut, box.end, 0, 0};
        measure(a);
        measure(b);
        boxes[bi] = a;
        boxes.push_back(b);
    }
    std::vector<Entry> pal;
    for (const Box& box : boxes) {
        double W = 0, r = 0, g = 0, b = 0;
        for (size_t k = box.begin; k < box.end; ++k) {
            const Entry& e = bins[order[k]];
            W += e.w;
            r += e.w * e.r;
            g += e.w * e.g;
            b += e.w * e.b;
        }
        pal.push_back({float(r / W), float(g / W), float(b / W), 0});
    }

    // A few k-means rounds on the bins.
    std::vector<int> assign(bins.size(), 0);
    for (int iter = 0; iter < 6; ++iter) {
        std::vector<double> sr(pal.size()), sg(pal.size()), sb(pal.size()), sw(pal.size());
        for (size_t i = 0; i < bins.size(); ++i) {
            float best = 1e30f;
            int bk = 0;
            for (size_t k = 0; k < pal.size(); ++k) {
                float d = dist(pal[k], bins[i].r, bins[i].g, bins[i].b);
                if (d < best) {
                    best = d;
                    bk = int(k);
                }
            }
            sr[size_t(bk)] += bins[i].w * bins[i].r;
            sg[size_t(bk)] += bins[i].w * bins[i].g;
            sb[size_t(bk)] += bins[i].w * bins[i].b;
            sw[size_t(bk)] += bins[i].w;
        }
        for (size_t k = 0; k < pal.size(); ++k)
            if (sw[k] > 0) pal[k] = {float(sr[k] / sw[k]), float(sg[k] / sw[k]), float(sb[k] / sw[k]), 0};
    }

    // Snap to what the DAC shows, order by brightness (a tidy palette to look at).
    for (Entry& e : pal) {
        e.r = six(e.r) / 63.0f;
        e.g = six(e.g) / 63.0f;
        e.b = six(e.b) / 63.0f;
    }
    std::sort(pal.begin(), pal.end(), [](const Entry& a, const Entry& b) {
        float la = 0.299f * a.r + 0.587f * a.g + 0.114f * a.b, lb = 0.299f * b.r + 0.587f * b.g + 0.114f * b.b;
        if (la != lb) return la < lb;
        if (a.r != b.r) return a.r < b.r;
        return a.g < b.g;
    });
    Picture pic(img.w, img.h);
    for (size_t k = 0; k < pal.size(); ++k) set_colour(pic, int(k), Col{pal[k].r, pal[k].g, pal[k].b});
    map_entries(img, pic, pal, 0, dither);
    vga_snap(pic);
    return pic;
}

void map_to_palette(const Image& img, Picture& pic, int first, int last, Dither dither) {
    std::vector<Entry> pal;
    for (int i = first; i <= last; ++i) {
        Col c = palette_colour(pic, i);
        pal.push_back({c.r, c.g, c.b, 0});
    }
    map_entries(img, pic, pal, first, dither);
}

// --- drawing ----------------------------------------------------------------------------
namespace {

// Visits the pixels near a segment with their distance to it.
template <typename F>
void for_segment(const Image& img, double x0, double y0, double x1, double y1, double reach, F f) {
    int ya = std::max(0, int(std::floor(std::min(y0, y1) - reach)));
    int yb = std::min(img.h - 1, int(std::ceil(std::max(y0, y1) + reach)));
    double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = ya; y <= yb; ++y) {
        double py = y + 0.5;
        // The x span of the segment within this row's band, widened by the reach.
        double xa, xb;
        if (std::fabs(dy) < 1e-9) {
            xa = std::min(x0, x1);
            xb = std::max(x0, x1);
        } else {
            double ta = std::clamp((py - reach - y0) / dy, 0.0, 1.0), tb = std::clamp((py + reach - y0) / dy, 0.0, 1.0);
            xa = std::min(x0 + dx * ta, x0 + dx * tb);
            xb = std::max(x0 + dx * ta, x0 + dx * tb);
        }
        int xs = std::max(0, int(std::floor(xa - reach))), xe = std::min(img.w - 1, int(std::ceil(xb + reach)));
        for (int x = xs; x <= xe; ++x) {
            double px = x + 0.5;
            double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0.0;
            double ex = px - (x0 + dx * t), ey = py - (y0 + dy * t);
            f(x, y, std::sqrt(ex * ex + ey * ey));
        }
    }
}

}  // namespace

void add_line(Image& img, double x0, double y0, double x1, double y1, double width, const Col& c) {
    double hw = width / 2;
    for_segment(img, x0, y0, x1, y1, hw + 1, [&](int x, int y, double d) {
        double cov = clamp01(hw + 0.5 - d);
        if (cov > 0) img.at(x, y) += c * float(cov);
    });
}

void blend_line(Image& img, double x0, double y0, double x1, double y1, double width, const Col& c, double alpha) {
    double hw = width / 2;
    for_segment(img, x0, y0, x1, y1, hw + 1, [&](int x, int y, double d) {
        double cov = clamp01(hw + 0.5 - d) * alpha;
        if (cov > 0) img.blend(x, y, c, cov);
    });
}

void blend_disc(Image& img, double cx, double cy, double r, const Col& c, double alpha) {
    int xa = std::max(0, int(cx - r - 2)), xb = std::min(img.w - 1, int(cx + r + 2));
    int ya = std::max(0, int(cy - r - 2)), yb = std::min(img.h - 1, int(cy + r + 2));
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            double cov = clamp01(r + 0.5 - d) * alpha;
            if (cov > 0) img.blend(x, y, c, cov);
        }
}

void add_glow(Image& img, double cx, double cy, double radius, const Col& c) {
    double reach = radius * 3;
    int xa = std::max(0, int(cx - reach)), xb = std::min(img.w - 1, int(cx + reach));
    int ya = std::max(0, int(cy - reach)), yb = std::min(img.h - 1, int(cy + reach));
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            double d2 = ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy)) / (radius * radius);
            if (d2 < 9) img.at(x, y) += c * float(std::exp(-d2));
        }
}

void blend_polygon(Image& img, const std::vector<Pt>& pts, const Col& c, double alpha) {
    if (pts.size() < 3) return;
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (const Pt& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    int xa = std::max(0, int(std::floor(minx))), xb = std::min(img.w - 1, int(std::ceil(maxx)));
    int ya = std::max(0, int(std::floor(miny))), yb = std::min(img.h - 1, int(std::ceil(maxy)));
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    bool in = false;
                    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                        if ((pts[i].y > py) != (pts[j].y > py) &&
                            px < (pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                            in = !in;
                    }
                    inside += in;
                }
            if (inside) img.blend(x, y, c, alpha * inside / 16.0);
        }
}

}  // namespace proc
