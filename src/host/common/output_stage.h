// What the listener hears: the sound device's 8-bit samples at the timer's rate made into
// 16-bit stereo at the host's rate, the way each kind of device sounded. Every host plays
// through it (the window's audio, the runner's --listen), so they all sound the same.
//
// - A DAC on the printer port (Covox) holds each sample for its whole period; each output
//   sample is the exact mean of that staircase over its own span, with no smoothing added, so
//   the mirror images of a low mixing rate stay as loud as a real Covox made them.
// - The Sound Blaster is the same: its DAC holds the sample too, and the card has no output
//   filter. The Sound Blaster Pro adds its output low-pass.
// - The PC speaker is driven by pulses: each sample switches it on for so many of the timer's
//   1,193,180 ticks a second, once every sample period, so the pulse train whines at the
//   mixing rate. Its cone is a low-pass that follows the pulses exactly in time; each output
//   sample is the exact mean of the cone's position over its span; a DC block follows.
//
// Rendering allocates nothing: it runs in the host's audio callback.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/machine.h"

class OutputStage {
  public:
    static constexpr int channels = 2;  // what the host gets: interleaved 16-bit stereo

    // rate: the host's output rate, in frames a second.
    explicit OutputStage(uint32_t rate);
    uint32_t rate() const { return rate_; }

    // Fills frames of interleaved stereo. The device's samples come from
    // `machine::SoundOutput source(uint8_t* out, size_t frames)` (Machine::render_sound is
    // one), which is asked for no more of them than these frames cover.
    template <typename Source>
    void render(int16_t* out, size_t frames, Source&& source) {
        while (frames > 0) {
            const size_t n = frames < most_frames() ? frames : most_frames();
            const size_t need = input_needed(n);
            if (available() < need) {
                compact();
                const size_t want = need - available();
                const machine::SoundOutput got =
                    source(input_.data() + input_count_ * size_t(format_.channels), want);
                if (got != format_) {
                    adopt(got, want);  // the new device starts with the samples just rendered
                    continue;
                }
                input_count_ += want;
            }
            produce(out, n);
            out += n * channels;
            frames -= n;
        }
    }

    // Nothing plays: what comes next starts afresh.
    void reset();

  private:
    static constexpr size_t input_frames = 4096;
    static constexpr int cone_poles = 4;

    size_t available() const { return input_count_ - input_position_; }
    size_t most_frames() const;
    size_t input_needed(size_t frames) const;
    void compact();
    void adopt(const machine::SoundOutput& format, size_t frames);
    void produce(int16_t* out, size_t frames);
    template <bool stereo>
    void produce_dac(int16_t* out, size_t frames);
    void produce_speaker(int16_t* out, size_t frames);

    const uint32_t rate_;
    machine::SoundOutput format_;

    // Time in units of 1 / (device rate x ticks a sample x host rate) seconds, so that the
    // device's samples, the speaker's pulse edges and the host's samples all fall on whole units.
    int64_t input_span_ = 1;   // one device sample
    int64_t output_span_ = 1;  // one host sample
    int64_t phase_ = 0;        // how far into the current device sample
    std::array<uint8_t, 2 * input_frames> input_{};
    size_t input_count_ = 0;
    size_t input_position_ = 0;

    // The Sound Blaster Pro's output filter, per side.
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double run(double x);
    };
    bool filtered_ = false;
    std::array<Biquad, 2> filter_{};

    // The speaker: each sample's pulse in units, and the cone.
    std::array<int64_t, 256> pulse_span_{};
    double units_per_tau_ = 0;  // the cone's time constant, inverted, in units
    double rest_ = 0;           // where the cone settles on silence's pulses
    std::array<double, cone_poles> cone_{};
    double dc_x1_ = 0, dc_y1_ = 0, dc_pole_ = 0;
    // e^-(units / tau) for any stretch within one host sample (at most 1,193,180 units): the
    // product of one entry of each table.
    static constexpr int decay_split = 12;
    std::array<double, 1 << decay_split> decay_low_{};
    std::array<double, (machine::pit_frequency >> decay_split) + 2> decay_high_{};
    double cone_segment(double level, int64_t units);
};
