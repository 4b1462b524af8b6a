/*
 * Spectral helpers for the sound tests: fft turns a block of samples into a Spectrum, and the
 * other functions read one. frequency_bin maps a pitch to its bin, energy sums squared magnitudes
 * over a bin range, decibels turns a power ratio into dB, and correlation compares two spectra
 * after trying small fractional delays.
 */
#include "support/fourier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

Spectrum fft(const std::vector<double>& x) {
    const size_t n = x.size();
    Spectrum a(x.begin(), x.end());
    // Bit-reversal reordering: j runs as i with its bits mirrored, and the i < j test swaps each
    // pair only once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Butterfly stages, block length 2, 4, 8 ... n, with w the forward (negative-exponent) len-th
    // root of unity; no scaling is applied.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    return a;
}

size_t frequency_bin(double hz, uint32_t rate, size_t size) {
    // Rounds hz·size/rate to the nearest bin: 1000 Hz with 1024 samples at 8000 Hz gives bin 128.
    return size_t(std::lround(hz * double(size) / rate));
}

double energy(const Spectrum& s, size_t from, size_t to) {
    double e = 0;
    for (size_t k = from; k < to; ++k) e += std::norm(s[k]);
    return e;
}

double decibels(double ratio) {
    return 10 * std::log10(ratio);
}

double correlation(const Spectrum& a, const Spectrum& b, size_t from, size_t to) {
    const double norm = std::sqrt(energy(a, from, to) * energy(b, from, to));
    Spectrum cross(to - from);
    for (size_t k = from; k < to; ++k) cross[k - from] = a[k] * std::conj(b[k]);
    double best = -1;
    // A delay of d samples multiplies bin k by a phase of −2πkd/N, so turning the cross-spectrum
    // back by 2πk·lag/N for each of the 321 trial lags and keeping the largest normalised real sum
    // ignores a filter's delay.
    for (double lag = -8; lag <= 8; lag += 0.05) {
        const double turn = 2 * std::numbers::pi * lag / double(a.size());
        const std::complex<double> step = std::polar(1.0, turn);
        std::complex<double> w = std::polar(1.0, turn * double(from));
        double c = 0;
        for (size_t k = 0; k < cross.size(); ++k, w *= step) c += (cross[k] * w).real();
        best = std::max(best, c / norm);
    }
    return best;
}
