// Small helpers shared by the picture generators. Everything here is deterministic: the
// pictures must be the same bytes on every build, so no std distributions (their results
// differ between standard libraries) and no time or address-dependent state.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "picture.h"

// PCG32 (O'Neill): small, fast and the same sequence everywhere.
class Random {
public:
    explicit Random(uint64_t seed) { state_ = seed * 6364136223846793005ULL + 1442695040888963407ULL; }
    uint32_t next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
    }
    // Uniform in [0, 1).
    double real() { return next() / 4294967296.0; }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

private:
    uint64_t state_;
};

inline double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Fills palette entries first..last with a gradient between two 8-bit colours.
inline void gradient(Picture& p, int first, int last, int r0, int g0, int b0, int r1, int g1, int b1) {
    for (int i = first; i <= last; ++i) {
        double t = last == first ? 0.0 : double(i - first) / (last - first);
        p.set_colour(i, int(std::lround(lerp(r0, r1, t))), int(std::lround(lerp(g0, g1, t))),
                     int(std::lround(lerp(b0, b1, t))));
    }
}
