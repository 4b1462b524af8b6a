#include "gfx/noise.h"

#include <cmath>

#include "gfx/maths.h"

namespace picgen {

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
inline double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
inline double grad2(uint32_t h, double x, double y) {
    static const double g[8][2] = {{1, 0},
                                   {-1, 0},
                                   {0, 1},
                                   {0, -1},
                                   {0.7071, 0.7071},
                                   {-0.7071, 0.7071},
                                   {0.7071, -0.7071},
                                   {-0.7071, -0.7071}};
    const double* v = g[h & 7];
    return v[0] * x + v[1] * y;
}
inline double grad3(uint32_t h, double x, double y, double z) {
    switch (h % 12) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x + z;
        case 5:
            return -x + z;
        case 6:
            return x - z;
        case 7:
            return -x - z;
        case 8:
            return y + z;
        case 9:
            return -y + z;
        case 10:
            return y - z;
        default:
            return -y - z;
    }
}
}  // namespace

double noise2(double x, double y, uint32_t seed, int period) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    double u = fade(fx), v = fade(fy);
    // A period folds the lattice so that its gradients repeat.
    auto cell = [&](int i) { return period > 0 ? ((i % period) + period) % period : i; };
    int x0 = cell(ix), x1 = cell(ix + 1), y0 = cell(iy), y1 = cell(iy + 1);
    double a = grad2(hash3(x0, y0, 0, seed), fx, fy);
    double b = grad2(hash3(x1, y0, 0, seed), fx - 1, fy);
    double c = grad2(hash3(x0, y1, 0, seed), fx, fy - 1);
    double d = grad2(hash3(x1, y1, 0, seed), fx - 1, fy - 1);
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

}  // namespace picgen
