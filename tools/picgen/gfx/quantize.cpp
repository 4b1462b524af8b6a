#include "gfx/quantize.h"

#include <algorithm>
#include <unordered_map>

namespace picgen {

namespace {

struct Bin {
    double r, g, b, n;
};
constexpr double kWr = 3, kWg = 4, kWb = 2;  // rough perceptual weights

inline double cdist(double r0, double g0, double b0, double r1, double g1, double b1) {
    double dr = r0 - r1, dg = g0 - g1, db = b0 - b1;
    return kWr * dr * dr + kWg * dg * dg + kWb * db * db;
}

std::vector<std::array<double, 3>> median_cut(const std::vector<Bin>& cols, int want) {
    struct Box {
        std::vector<int> idx;
        double err;
        int axis;
    };
    auto measure = [&](Box& b) {
        double n = 0, s[3] = {0, 0, 0}, ss[3] = {0, 0, 0};
        for (int i : b.idx) {
            const Bin& c = cols[size_t(i)];
            double v[3] = {c.r, c.g, c.b};
            n += c.n;
            for (int k = 0; k < 3; ++k) {
                s[k] += v[k] * c.n;
                ss[k] += v[k] * v[k] * c.n;
            }
        }
        double w[3] = {kWr, kWg, kWb};
        b.err = 0;
        double best = -1;
        for (int k = 0; k < 3; ++k) {
            double var = n > 0 ? (ss[k] - s[k] * s[k] / n) * w[k] : 0;
            b.err += var;
            if (var > best) {
                best = var;
                b.axis = k;
            }
        }
    };
    std::vector<Box> boxes(1);
    for (size_t i = 0; i < cols.size(); ++i) boxes[0].idx.push_back(int(i));
    measure(boxes[0]);
    while (int(boxes.size()) < want) {
        int pick = -1;
        double worst = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].idx.size() > 1 && boxes[i].err > worst) {
                worst = boxes[i].err;
                pick = int(i);
            }
        if (pick < 0) break;
        Box& b = boxes[size_t(pick)];
        int ax = b.axis;
        auto key = [&](int i) {
            const Bin& c = cols[size_t(i)];
            return ax == 0 ? c.r : ax == 1 ? c.g : c.b;
        };
        std::sort(b.idx.begin(), b.idx.end(),
                  [&](int a, int c) { return key(a) < key(c) || (key(a) == key(c) && a < c); });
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
            const Bin& c = cols[size_t(i)];
            n += c.n;
            s[0] += c.r * c.n;
            s[1] += c.g * c.n;
            s[2] += c.b * c.n;
        }
        out.push_back({s[0] / n, s[1] / n, s[2] / n});
    }
    return out;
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
    for (int i = 0; i < 256; ++i)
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
            auto l = [](uint32_t c) {
                return 299 * int(c >> 16) + 587 * int((c >> 8) & 255) + 114 * int(c & 255);
            };
            return l(a) < l(b) || (l(a) == l(b) && a < b);
        });
        for (size_t i = 0; i < own.size(); ++i) {
            int slot = free_slots[i];
            index[own[i]] = slot;
            pal[size_t(slot)] = {dac6(own[i] >> 16), dac6((own[i] >> 8) & 255), dac6(own[i] & 255)};
        }
        for (size_t i = 0; i < n; ++i) pic.pixels[i] = uint8_t(index[rgb8[i]]);
        for (int i = 0; i < 256; ++i)
            pic.set_colour(i, pal[size_t(i)][0], pal[size_t(i)][1], pal[size_t(i)][2]);
        return pic;
    }

    // Histogram on 6 bits per channel, each bin keeping the mean of its colours.
    std::vector<Bin> bins(1 << 18, Bin{0, 0, 0, 0});
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = rgb8[i];
        int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
        Bin& bin = bins[size_t((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2))];
        bin.r += r;
        bin.g += g;
        bin.b += b;
        bin.n += 1;
    }
    std::vector<Bin> cols;
    for (const Bin& b : bins)
        if (b.n > 0)
            cols.push_back({b.r / b.n, b.g / b.n, b.b / b.n,
                            q.detail > 0 ? std::pow(b.n, 1 - q.detail) : b.n});

    std::vector<std::array<double, 3>> centres = median_cut(cols, int(free_slots.size()));
    // k-means: fixed entries attract colours but do not move.
    std::vector<std::array<double, 3>> all;
    std::vector<bool> movable;
    for (auto& c : centres) {
        all.push_back(c);
        movable.push_back(true);
    }
    for (auto& f : q.fixed) {
        all.push_back({double(f.second[0]), double(f.second[1]), double(f.second[2])});
        movable.push_back(false);
    }
    for (int iter = 0; iter < 6; ++iter) {
        std::vector<std::array<double, 4>> acc(all.size(), {0, 0, 0, 0});
        for (const Bin& c : cols) {
            size_t best = 0;
            double bd = 1e30;
            for (size_t k = 0; k < all.size(); ++k) {
                double d = cdist(c.r, c.g, c.b, all[k][0], all[k][1], all[k][2]);
                if (d < bd) {
                    bd = d;
                    best = k;
                }
            }
            acc[best][0] += c.r * c.n;
            acc[best][1] += c.g * c.n;
            acc[best][2] += c.b * c.n;
            acc[best][3] += c.n;
        }
        for (size_t k = 0; k < all.size(); ++k)
            if (movable[k] && acc[k][3] > 0)
                all[k] = {acc[k][0] / acc[k][3], acc[k][1] / acc[k][3], acc[k][2] / acc[k][3]};
    }
    for (size_t k = 0; k < centres.size(); ++k) centres[k] = all[k];
    std::sort(centres.begin(), centres.end(), [](const auto& a, const auto& b) {
        double la = 0.299 * a[0] + 0.587 * a[1] + 0.114 * a[2],
               lb = 0.299 * b[0] + 0.587 * b[1] + 0.114 * b[2];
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
        int ir = std::clamp(int(r), 0, 255), ig = std::clamp(int(g), 0, 255),
            ib = std::clamp(int(b), 0, 255);
        size_t key = size_t((ir >> 1) << 14 | (ig >> 1) << 7 | (ib >> 1));
        if (cache[key] >= 0) return cache[key];
        double cr = (ir | 1), cg = (ig | 1), cb = (ib | 1);
        int best = 0;
        double bd = 1e30;
        for (int k : candidates) {
            double d = cdist(cr, cg, cb, pal[size_t(k)][0], pal[size_t(k)][1], pal[size_t(k)][2]);
            if (d < bd) {
                bd = d;
                best = k;
            }
        }
        cache[key] = int16_t(best);
        return best;
    };

    const int w = img.w, h = img.h;
    if (q.dither == Dither::Floyd) {
        std::vector<std::array<double, 3>> err0(size_t(w) + 2, {0, 0, 0}),
            err1(size_t(w) + 2, {0, 0, 0});
        for (int y = 0; y < h; ++y) {
            bool ltr = (y & 1) == 0;
            for (auto& e : err1) e = {0, 0, 0};
            for (int k = 0; k < w; ++k) {
                int x = ltr ? k : w - 1 - k;
                size_t i = size_t(y) * w + x;
                const double s = q.strength;
                uint32_t c = rgb8[i];
                double want[3] = {double(c >> 16), double((c >> 8) & 255), double(c & 255)};
                double v[3];
                for (int ch = 0; ch < 3; ++ch)
                    v[ch] =
                        std::clamp(want[ch] + err0[size_t(x) + 1][size_t(ch)] * s, -20.0, 275.0);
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
                if (q.dither == Dither::Ordered) off = (bayer4(x, y) - 0.5) * 24 * q.strength;
                pic.pixels[i] = uint8_t(nearest(double(c >> 16) + off, double((c >> 8) & 255) + off,
                                                double(c & 255) + off));
            }
    }
    for (int i = 0; i < 256; ++i)
        pic.set_colour(i, pal[size_t(i)][0], pal[size_t(i)][1], pal[size_t(i)][2]);
    return pic;
}

int dac6(double v) {
    int six = std::clamp(int(std::lround(v * 63.0 / 255.0)), 0, 63);
    return six << 2 | six >> 4;
}

void snap_to_dac(Picture& p) {
    for (uint8_t& v : p.palette) v = uint8_t(dac6(v));
}

void set_colour(Picture& p, int index, V3 c) {
    auto to8 = [](double v) { return int(std::lround(clamp01(v) * 255)); };
    p.set_colour(index, to8(c.x), to8(c.y), to8(c.z));
}

void ramp_palette(Picture& p, int first, int last, const std::vector<Stop>& stops) {
    for (int i = first; i <= last; ++i)
        set_colour(p, i, ramp(stops, last == first ? 0.0 : double(i - first) / (last - first)));
}

}  // namespace picgen
