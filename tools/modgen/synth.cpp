#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace modgen {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
// Drums are made at the rate their fixed note plays at, so they sound as made.
const double kDrumRate = playback_rate(note_index("C-3"));
const double kCymbalRate = playback_rate(note_index("B-3"));
// Pitched samples at C-2.
const double kBaseRate = playback_rate(note_index("C-2"));

using Signal = std::vector<double>;

// xorshift32: the same noise on every run and every machine.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }

  private:
    uint32_t state_;
};

// The usual two-pole filters (direct form I).
class Biquad {
  public:
    enum Kind { kLow, kHigh, kBand };
    Biquad(Kind kind, double freq, double q, double rate) {
        double w = kTau * freq / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        switch (kind) {
            case kLow:
                b0_ = b2_ = (1 - c) / 2, b1_ = 1 - c;
                break;
            case kHigh:
                b0_ = b2_ = (1 + c) / 2, b1_ = -(1 + c);
                break;
            case kBand:
                b0_ = alpha, b1_ = 0, b2_ = -alpha;
                break;
        }
        b0_ /= a0, b1_ /= a0, b2_ /= a0;
        a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

  private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// sin(2*pi*cycles*t/period) with the phase reduced in integers, so that a loop of `period`
// samples repeats bit for bit.
double periodic_sin(int64_t cycles, int64_t t, int64_t period, double phase = 0) {
    return std::sin(kTau * double((cycles * t) % period) / double(period) + phase);
}

// An envelope segment that starts at `from`, ends at `to` and is flat at both ends.
double ease(double from, double to, double x) {
    x = std::clamp(x, 0.0, 1.0);
    return from + (to - from) * x * x * (3 - 2 * x);
}

// Fades the last `n` samples to silence, so that a one-shot ends without a click.
void fade_out(Signal& s, size_t n) {
    n = std::min(n, s.size());
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= double(i) / double(n);
}

// Scales to the 8-bit range and adds the silent first word ProTracker expects.
Sample to_sample(const std::string& name, const Signal& s, int volume, int loop_start = 0,
                 int loop_length = 0) {
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::abs(v));
    Sample out;
    out.name = name;
    out.volume = volume;
    out.data = {0, 0};
    for (double v : s) out.data.push_back(int8_t(std::lround(v / peak * 126.0)));
    if (out.data.size() % 2) out.data.push_back(0);
    if (loop_length) {
        if (loop_start % 2 || loop_length % 2) throw std::runtime_error("odd loop: " + name);
        out.loop_start = loop_start + 2;
        out.loop_length = loop_length;
    }
    return out;
}

// One-pole lowpass magnitude with a resonant bump: a filter sweep done in the harmonics.
double resonant_lowpass(double x, double q) {
    return 1.0 / std::sqrt((1 - x * x) * (1 - x * x) + (x / q) * (x / q));
}

}  // namespace

Sample make_kick() {
    const double rate = kDrumRate;
    Signal s(size_t(0.32 * rate));
    Noise noise(0x4b1c);
    Biquad click(Biquad::kBand, 3000, 0.8, rate);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / rate;
        // The pitch drops fast from a knock to a deep thump.
        double f = 47 + 125 * std::exp(-t / 0.022) + 300 * std::exp(-t / 0.003);
        phase += kTau * f / rate;
        double body = std::sin(phase) * std::exp(-t / 0.16);
        double knock = click(noise.next()) * std::exp(-t / 0.004);
        s[i] = std::tanh(1.8 * (body + 0.5 * knock));
    }
    fade_out(s, s.size() / 5);
    return to_sample("kick", s, 64);
}

Sample make_snare() {
    const double rate = kDrumRate;
    Signal s(size_t(0.28 * rate));
    Noise noise(0x5a4e);
    Biquad hp(Biquad::kHigh, 900, 0.7, rate), lp(Biquad::kLow, 6500, 0.7, rate);
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / rate;
        p1 += kTau * (175 + 60 * std::exp(-t / 0.01)) / rate;
        p2 += kTau * 330 / rate;
        double shell = (std::sin(p1) + 0.45 * std::sin(p2)) * std::exp(-t / 0.045);
        double wires = lp(hp(noise.next())) * std::exp(-t / 0.085);
        double attack = std::min(1.0, t / 0.0015);
        s[i] = attack * std::tanh(1.3 * (0.75 * shell + 1.3 * wires));
    }
    fade_out(s, s.size() / 4);
    return to_sample("snare", s, 52);
}

Sample make_clap() {
    const double rate = kDrumRate;
    Signal s(size_t(0.26 * rate));
    Noise noise(0xc1a9);
    Biquad bp(Biquad::kBand, 1250, 1.1, rate), hp(Biquad::kHigh, 600, 0.7, rate);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / rate;
        // Several hands a few milliseconds apart, then the room.
        double env = 0;
        for (double at : {0.0, 0.011, 0.021})
            if (t >= at) env = std::max(env, std::exp(-(t - at) / 0.005));
        if (t >= 0.031) env = std::max(env, std::exp(-(t - 0.031) / 0.07));
        s[i] = hp(bp(noise.next())) * env;
    }
    fade_out(s, s.size() / 4);
    return to_sample("clap", s, 48);
}

Sample make_tom() {
    const double rate = kDrumRate;
    Signal s(size_t(0.45 * rate));
    Noise noise(0x7013);
    Biquad lp(Biquad::kLow, 2500, 0.7, rate);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / rate;
        phase += kTau * (150 + 70 * std::exp(-t / 0.04)) / rate;
        double skin = std::sin(phase) + 0.2 * std::sin(2.01 * phase);
        s[i] = std::tanh(1.4 * skin * std::exp(-t / 0.16) +
                         0.3 * lp(noise.next()) * std::exp(-t / 0.012));
    }
    fade_out(s, s.size() / 4);
    return to_sample("tom", s, 50);
}

namespace {

// The ring of six detuned square waves behind a drum machine's cymbals, kept below the
// Nyquist frequency by summing only the odd harmonics that fit.
Signal metal(size_t length, double rate) {
    static constexpr double kFreqs[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Signal s(length, 0.0);
    for (double f : kFreqs) {
        for (int k = 1; k * f < rate * 0.45; k += 2) {
            double w = kTau * k * f / rate;
            for (size_t i = 0; i < length; ++i) s[i] += std::sin(w * double(i)) / k;
        }
    }
    return s;
}

Signal cymbal(double seconds, double decay, uint32_t seed, double noise_mix) {
    const double rate = kCymbalRate;
    Signal ring = metal(size_t(seconds * rate), rate);
    Signal s(ring.size());
    Noise noise(seed);
    Biquad hp1(Biquad::kHigh, 6500, 0.7, rate), hp2(Biquad::kHigh, 6500, 0.7, rate);
    Biquad band(Biquad::kBand, 9500, 0.9, rate);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / rate;
        double x = 0.35 * ring[i] + noise_mix * noise.next();
        double attack = std::min(1.0, t / 0.0008);
        s[i] = attack * (hp2(hp1(x)) + 0.4 * band(x)) * std::exp(-t / decay);
    }
    fade_out(s, s.size() / 4);
    return s;
}

}  // namespace

Sample make_hihat(bool open) {
    if (open) return to_sample("open hat", cymbal(0.42, 0.12, 0x0e4a, 0.9), 30);
    return to_sample("closed hat", cymbal(0.075, 0.016, 0xc105, 0.8), 34);
}

Sample make_crash() {
    return to_sample("crash", cymbal(1.15, 0.33, 0xc4a5, 1.3), 40);
}

Sample make_bass() {
    // A saw and square blend through a resonant lowpass that closes after the pluck; the last
    // cycle, darker and steady, loops for as long as the note is held.
    constexpr int kCycle = 128, kAttack = kCycle * 12;
    Signal s(kAttack + kCycle);
    for (int t = 0; t < int(s.size()); ++t) {
        double x = double(t) / kAttack;
        double cutoff = t < kAttack ? 5.0 + 19.0 * std::pow(1 - x, 3) : 5.0;
        double level = std::min(1.0, t / 10.0);
        double v = 0;
        for (int k = 1; k < kCycle / 2; ++k) {
            double a = 0.55 / k + (k % 2 ? 0.45 / k : 0.0);
            v += a * resonant_lowpass(k / cutoff, 1.4) * periodic_sin(k, t, kCycle);
        }
        s[t] = level * v;
    }
    return to_sample("bass", s, 46, kAttack, kCycle);
}

Sample make_lead() {
    // Pulse plus a little saw; the pulse width sweeps once across the loop, which holds a whole
    // number of cycles, so the loop point cannot click.
    constexpr int kCycle = 32, kLoop = kCycle * 128, kAttack = kCycle * 8;
    Signal s(kAttack + kLoop);
    for (int t = 0; t < int(s.size()); ++t) {
        double width =
            0.5 - 0.13 * (1 - std::cos(kTau * double((t - kAttack + kLoop) % kLoop) / kLoop));
        double bright = t < kAttack ? ease(1.6, 1.0, double(t) / kAttack) : 1.0;
        double level = std::min(1.0, t / 24.0);
        double v = 0;
        for (int k = 1; k < kCycle / 2; ++k) {
            double soft = 1.0 / (1.0 + std::pow(k / (9.0 * bright), 2));
            double pulse = std::sin(std::numbers::pi * k * width) / k;
            v += soft * (pulse * periodic_sin(k, t, kCycle, kTau / 4) +
                         0.3 / k * periodic_sin(k, t, kCycle));
        }
        s[t] = level * v;
    }
    return to_sample("lead", s, 48, kAttack, kLoop);
}

Sample make_chip() {
    // A 25% pulse that drops to a quieter, duller sustain: retriggered, it pulses.
    constexpr int kCycle = 32, kAttack = kCycle * 40;
    Signal s(kAttack + kCycle);
    for (int t = 0; t < int(s.size()); ++t) {
        double x = double(t) / kAttack;
        double level = std::min(1.0, t / 8.0) * ease(1.0, 0.45, x);
        double cutoff = ease(11.0, 6.0, x);
        double v = 0;
        for (int k = 1; k < kCycle / 2; ++k)
            v += std::sin(std::numbers::pi * k * 0.25) / k / (1 + std::pow(k / cutoff, 2)) *
                 periodic_sin(k, t, kCycle, kTau / 4);
        s[t] = level * v;
    }
    return to_sample("chip arp", s, 34, kAttack, kCycle);
}

Sample make_pad(bool minor) {
    // Three saws a few cents apart on each note of the triad, plus a soft octave. Every voice
    // makes a whole number of cycles in the loop, so the chorus repeats without a seam.
    constexpr int kLoop = 8192, kAttack = 2400;
    constexpr int kRoot = 256;  // cycles per loop: one every 32 samples, C4 at C-2
    const int third = minor ? 304 : 323, fifth = 384;
    struct Tone {
        int cycles;
        double gain;
    };
    const Tone tones[] = {
        {kRoot, 1.0}, {third, 0.8}, {fifth, 0.8}, {2 * kRoot, 0.35}, {kRoot / 2, 0.45}};
    Noise phases(minor ? 0x9a01 : 0x9a02);
    Signal s(kAttack + kLoop, 0.0);
    for (const Tone& tone : tones) {
        for (int detune : {-1, 0, 1}) {
            int cycles = tone.cycles + detune;
            for (int k = 1; k * cycles < kLoop / 2; ++k) {
                double hz = k * cycles * kBaseRate / kLoop;
                double a = tone.gain / k / std::sqrt(1 + std::pow(hz / 1400.0, 4));
                double phase = kTau * phases.next();
                for (int t = 0; t < int(s.size()); ++t)
                    s[t] += a * periodic_sin(int64_t(k) * cycles, t, kLoop, phase);
            }
        }
    }
    for (int t = 0; t < kAttack; ++t) s[t] *= ease(0.0, 1.0, double(t) / kAttack);
    return to_sample(minor ? "pad minor" : "pad major", s, 40, kAttack, kLoop);
}

Sample make_bell() {
    // Struck partials, the upper ones dying first; a one-shot that rings out to silence.
    struct Partial {
        double ratio, gain, decay;
    };
    static constexpr Partial kPartials[] = {{1.0, 1.0, 0.9},  {2.0, 0.45, 0.45}, {3.0, 0.2, 0.3},
                                            {4.2, 0.3, 0.12}, {5.4, 0.18, 0.06}, {8.0, 0.1, 0.03}};
    constexpr double kCycle = 32;
    Signal s(size_t(1.3 * kBaseRate), 0.0);
    for (const Partial& p : kPartials) {
        double w = kTau * p.ratio / kCycle;
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / kBaseRate;
            s[i] += p.gain * std::sin(w * double(i)) * std::exp(-t / p.decay);
        }
    }
    for (size_t i = 0; i < 12 && i < s.size(); ++i) s[i] *= double(i) / 12;
    fade_out(s, s.size() / 3);
    return to_sample("bell", s, 40);
}

}  // namespace modgen
