// Gradient noise and its fractal sums, seeded, the same on every machine.
#pragma once

#include <cstdint>

namespace picgen {

uint32_t hash3(int x, int y, int z, uint32_t seed);
// The hash in [0, 1): randomness per cell without state.
inline double hash01(int x, int y, uint32_t seed) {
    return hash3(x, y, 0, seed) / 4294967296.0;
}
// Gradient noise, about -1..1; with a period it repeats every `period` units in x and y.
double noise2(double x, double y, uint32_t seed, int period = 0);
double noise3(double x, double y, double z, uint32_t seed);  // gradient noise, about -1..1
double fbm2(double x, double y, int octaves, uint32_t seed, double gain = 0.5);
double fbm3(double x, double y, double z, int octaves, uint32_t seed, double gain = 0.5);

}  // namespace picgen
