// Numbers, vectors and colours for the pictures. Everything here is deterministic: the pictures
// must be the same bytes on every build, so no std distributions (their results differ between
// standard libraries) and no time or address-dependent state.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace picgen {

constexpr double kPi = 3.14159265358979323846;

// PCG32 (O'Neill): small, fast and the same sequence everywhere.
class Random {
  public:
    explicit Random(uint64_t seed) {
        state_ = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    }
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

inline double clamp01(double v) {
    return std::min(1.0, std::max(0.0, v));
}
inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A point, a direction or a colour (red, green, blue nominally 0..1).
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
    V3& operator+=(V3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    V3& operator-=(V3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    V3& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};
inline constexpr V3 operator*(double s, V3 v) {
    return v * s;
}
inline double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(V3 a) {
    return std::sqrt(dot(a, a));
}
inline V3 normalize(V3 a) {
    double l = length(a);
    return l > 0 ? a / l : a;
}
// Plain sqrt(a^2 + b^2): std::hypot guards against overflow and is several times slower.
inline double hyp(double a, double b) {
    return std::sqrt(a * a + b * b);
}
inline V3 mix(V3 a, V3 b, double t) {
    return a + (b - a) * t;
}
inline V3 reflect(V3 d, V3 n) {
    return d - n * (2 * dot(d, n));
}
inline V3 vclamp(V3 a) {
    return {clamp01(a.x), clamp01(a.y), clamp01(a.z)};
}
inline double luma(V3 a) {
    return 0.299 * a.x + 0.587 * a.y + 0.114 * a.z;
}
// A colour from 8-bit components or from 0xRRGGBB.
inline constexpr V3 rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}
inline constexpr V3 hex(uint32_t c) {
    return rgb(int(c >> 16) & 255, int(c >> 8) & 255, int(c) & 255);
}
// Colour along a list of stops spread evenly over t = 0..1.
inline V3 ramp(const std::vector<V3>& stops, double t) {
    if (stops.size() == 1) return stops[0];
    double f = clamp01(t) * double(stops.size() - 1);
    size_t i = std::min(size_t(f), stops.size() - 2);
    return mix(stops[i], stops[i + 1], f - double(i));
}

// A colour stop at position t along a ramp.
struct Stop {
    double t;
    V3 c;
};
// Colour at t along stops sorted by t; the end colours hold beyond them.
inline V3 ramp(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().t) return stops.front().c;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].t) {
            double f = (t - stops[i - 1].t) / std::max(1e-9, stops[i].t - stops[i - 1].t);
            return mix(stops[i - 1].c, stops[i].c, f);
        }
    return stops.back().c;
}

}  // namespace picgen
