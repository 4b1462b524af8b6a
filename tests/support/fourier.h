// Spectra of recorded sound, for the tests of what the listener hears.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

using Spectrum = std::vector<std::complex<double>>;

// The discrete Fourier transform of a power-of-two count of samples.
Spectrum fft(const std::vector<double>& samples);

// The bin of a frequency in the spectrum of `size` samples at `rate`.
size_t frequency_bin(double hz, uint32_t rate, size_t size);

// The energy of bins [from, to).
double energy(const Spectrum& s, size_t from, size_t to);

double decibels(double ratio);

// The correlation of two spectra over bins [from, to), at the lag (in samples, to a twentieth,
// within 8) that fits them best: a filter's delay is no fault.
double correlation(const Spectrum& a, const Spectrum& b, size_t from, size_t to);
