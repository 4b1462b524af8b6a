#include "host/common/output_stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The Sound Blaster Pro's output filter: a 12 dB/octave (second-order Butterworth) low-pass at
// 3.2 kHz, in circuit unless mixer register 0Eh bit 5 is set (Creative's "DNFI": 0 uses the
// output filter, 1 bypasses it); a mixer reset clears the bit, and our player sets only the
// stereo bit, as most players of its day did. The figure is the one measured on real cards by
// the DOSBox Staging developers (github.com/dosbox-staging/dosbox-staging/issues/1662); the
// same people found no output low-pass at all on the Sound Blaster 1.5 and 2.0 (pull request
// 3815 there), so the plain Sound Blaster gets none.
constexpr double sound_blaster_pro_filter_hz = 3200;

// The speaker's cone, in its case, as four equal real poles at 7 kHz (-3 dB near 3 kHz, the
// muffled sound of the thing). It follows the pulses exactly in time, before anything is sampled
// at the host's rate: the pulse train of the high mixing rates (24-41 kHz) is far above hearing,
// but sampled at 48 kHz it would fold back into it; four poles and the mean over each host sample
// keep the fold below -55 dB at 32 kHz and below -70 dB at 41 kHz.
constexpr double cone_pole_hz = 7000;
// The DC block: the speaker rests at the mean of its pulses, which is no sound.
constexpr double dc_block_hz = 10;
// A pulse train swings the cone over the whole range; half of it leaves room for the carrier on
// top of loud music.
constexpr double speaker_scale = 32768;

int16_t to_sample(double v) {
    const double rounded = v < 0 ? v - 0.5 : v + 0.5;
    return int16_t(std::clamp(rounded, -32768.0, 32767.0));
}

}  // namespace

double OutputStage::Biquad::run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x;
    y2 = y1, y1 = y;
    return y;
}

OutputStage::OutputStage(uint32_t rate) : rate_(rate ? rate : 1) {
    reset();
}

void OutputStage::reset() {
    input_count_ = input_position_ = 0;
    adopt(machine::SoundOutput{}, 0);
}

void OutputStage::adopt(const machine::SoundOutput& format, size_t frames) {
    // The frames just rendered for the new device sit after what is left of the old one's.
    const size_t width = size_t(format.channels);
    std::memmove(input_.data(), input_.data() + input_count_ * size_t(format_.channels),
                 frames * width);
    input_count_ = frames;
    input_position_ = 0;
    phase_ = 0;
    format_ = format;

    const bool speaker = format.kind == machine::SoundKind::pc_speaker;
    const int64_t ticks = speaker ? int64_t(format.ticks()) : 1;
    input_span_ = int64_t(rate_) * ticks;
    output_span_ = int64_t(format.rate()) * ticks;

    filtered_ = format.kind == machine::SoundKind::sound_blaster_pro;
    for (Biquad& f : filter_) {
        f = Biquad{};
        if (!filtered_) continue;
        const double w = 2 * std::numbers::pi * sound_blaster_pro_filter_hz / rate_;
        const double alpha = std::sin(w) / (2 * std::numbers::sqrt2 / 2);
        const double a0 = 1 + alpha;
        f.b0 = f.b2 = (1 - std::cos(w)) / 2 / a0;
        f.b1 = (1 - std::cos(w)) / a0;
        f.a1 = -2 * std::cos(w) / a0;
        f.a2 = (1 - alpha) / a0;
    }

    for (size_t s = 0; s < pulse_span_.size(); ++s)
        pulse_span_[s] = int64_t(format.pulse_ticks[s]) * int64_t(rate_);
    units_per_tau_ =
        2 * std::numbers::pi * cone_pole_hz / (double(format.rate()) * double(ticks) * rate_);
    if (speaker) {
        for (size_t i = 0; i < decay_low_.size(); ++i)
            decay_low_[i] = std::exp(-double(i) * units_per_tau_);
        for (size_t i = 0; i < decay_high_.size(); ++i)
            decay_high_[i] = std::exp(-double(i << decay_split) * units_per_tau_);
    }
    rest_ = speaker ? double(format.pulse_ticks[128]) / double(ticks) : 0;
    cone_.fill(rest_);
    dc_x1_ = dc_y1_ = 0;
    dc_pole_ = std::exp(-2 * std::numbers::pi * dc_block_hz / rate_);
}

size_t OutputStage::most_frames() const {
    // As many host samples as a full buffer of device samples covers.
    return size_t(
        std::max<int64_t>(1, (int64_t(input_frames - 1) * input_span_ - phase_) / output_span_));
}

size_t OutputStage::input_needed(size_t frames) const {
    const int64_t end = phase_ + int64_t(frames) * output_span_;
    return size_t((end + input_span_ - 1) / input_span_);
}

void OutputStage::compact() {
    const size_t width = size_t(format_.channels);
    std::memmove(input_.data(), input_.data() + input_position_ * width, available() * width);
    input_count_ -= input_position_;
    input_position_ = 0;
}

void OutputStage::produce(int16_t* out, size_t frames) {
    if (format_.kind == machine::SoundKind::pc_speaker)
        produce_speaker(out, frames);
    else if (format_.channels == 2)
        produce_dac<true>(out, frames);
    else
        produce_dac<false>(out, frames);
}

template <bool stereo>
void OutputStage::produce_dac(int16_t* out, size_t frames) {
    constexpr size_t width = stereo ? 2 : 1;
    const double scale = 256.0 / double(output_span_);
    const uint8_t* input = input_.data();
    // A host sample no longer than a device sample meets at most two of them: no branches.
    // (The buffer always has room for the second, weighed 0 when it is not met.)
    const bool short_spans = output_span_ <= input_span_;
    for (size_t i = 0; i < frames; ++i) {
        int64_t left = 0, right = 0;
        if (short_spans) {
            const uint8_t* frame = input + input_position_ * width;
            const int64_t first = std::min(output_span_, input_span_ - phase_);
            const int64_t second = output_span_ - first;
            left = (int64_t(frame[0]) - 128) * first + (int64_t(frame[width]) - 128) * second;
            if (stereo)
                right =
                    (int64_t(frame[1]) - 128) * first + (int64_t(frame[width + 1]) - 128) * second;
            phase_ += output_span_;
            const bool next = phase_ >= input_span_;
            phase_ -= next ? input_span_ : 0;
            input_position_ += next;
        }
        // The held levels, weighed by how long each lasts within this host sample.
        for (int64_t remaining = short_spans ? 0 : output_span_; remaining > 0;) {
            const uint8_t* frame = input + input_position_ * width;
            const int64_t take = std::min(remaining, input_span_ - phase_);
            left += (int64_t(frame[0]) - 128) * take;
            if (stereo) right += (int64_t(frame[1]) - 128) * take;
            phase_ += take;
            remaining -= take;
            if (phase_ == input_span_) {
                phase_ = 0;
                ++input_position_;
            }
        }
        double l = double(left) * scale, r = stereo ? double(right) * scale : l;
        if (filtered_) {
            l = filter_[0].run(l);
            r = filter_[1].run(r);
        }
        out[2 * i] = to_sample(l);
        out[2 * i + 1] = to_sample(r);
    }
}

// The cone over a stretch of constant drive: four equal poles, solved exactly. With s the time
// in time constants and d_k the k-th pole's distance from the drive at the start,
//   y_k(s) - level = e^-s * sum_{j<=k} d_{k-j} s^j / j!,
// and the last pole's integral over [0, a] is level * a + sum_j d_{3-j} (1 - e^-a S_j(a)),
// S_j being the first j + 1 terms of e^a's series. Returns that integral, in time constants.
double OutputStage::cone_segment(double level, int64_t units) {
    static_assert(cone_poles == 4);
    const double a = double(units) * units_per_tau_;
    const double e = decay_high_[size_t(units >> decay_split)] *
                     decay_low_[size_t(units & ((1 << decay_split) - 1))];
    const double d0 = cone_[0] - level, d1 = cone_[1] - level, d2 = cone_[2] - level,
                 d3 = cone_[3] - level;
    const double a2 = a * a / 2, a3 = a2 * a / 3;
    const double s1 = 1 + a, s2 = s1 + a2, s3 = s2 + a3;
    const double integral =
        level * a + d3 * (1 - e) + d2 * (1 - e * s1) + d1 * (1 - e * s2) + d0 * (1 - e * s3);
    cone_[3] = level + e * (d3 + d2 * a + d1 * a2 + d0 * a3);
    cone_[2] = level + e * (d2 + d1 * a + d0 * a2);
    cone_[1] = level + e * (d1 + d0 * a);
    cone_[0] = level + e * d0;
    return integral;
}

void OutputStage::produce_speaker(int16_t* out, size_t frames) {
    const double span = double(output_span_) * units_per_tau_;
    for (size_t i = 0; i < frames; ++i) {
        // On from the start of each device sample for its pulse, off for the rest.
        double integral = 0;
        for (int64_t remaining = output_span_; remaining > 0;) {
            const int64_t pulse = pulse_span_[input_[input_position_]];
            const bool on = phase_ < pulse;
            const int64_t take = std::min(remaining, (on ? pulse : input_span_) - phase_);
            integral += cone_segment(on ? 1.0 : 0.0, take);
            phase_ += take;
            remaining -= take;
            if (phase_ == input_span_) {
                phase_ = 0;
                ++input_position_;
            }
        }
        const double x = (integral / span - rest_) * speaker_scale;
        dc_y1_ = x - dc_x1_ + dc_pole_ * dc_y1_;
        dc_x1_ = x;
        out[2 * i] = out[2 * i + 1] = to_sample(dc_y1_);
    }
}
