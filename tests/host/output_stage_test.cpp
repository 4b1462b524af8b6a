// The hosts' output stage on samples made here: the hold, the sides, the pace at which it asks
// for the device's samples, and a device that changes under it.
#include "host/common/output_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using machine::SoundKind;
using machine::SoundOutput;

namespace {

SoundOutput device(SoundKind kind, int channels, uint16_t divisor) {
    SoundOutput o;
    o.kind = kind;
    o.channels = channels;
    o.divisor = divisor;
    if (kind == SoundKind::pc_speaker)
        for (int l = 0; l < 256; ++l)
            o.pulse_ticks[size_t(l)] = uint16_t(1 + l * (divisor - 2) / 255);
    return o;
}

// A device whose samples are a function of their index and side.
struct Source {
    SoundOutput format;
    std::function<uint8_t(size_t frame, int side)> sample;
    size_t frames = 0;  // handed out so far

    SoundOutput operator()(uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i, ++frames)
            for (int c = 0; c < format.channels; ++c)
                out[i * size_t(format.channels) + size_t(c)] = sample(frames, c);
        return format;
    }
};

std::vector<int16_t> hear(OutputStage& stage, Source& source, size_t frames) {
    std::vector<int16_t> out(2 * frames);
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min<size_t>(frames - done, 441);  // an odd callback size
        stage.render(out.data() + 2 * done, n, std::ref(source));
        done += n;
    }
    return out;
}

// Each host sample is the mean of the held levels over its span, exactly: here the device runs
// at 24,350 Hz and alternates its extremes, so a 48 kHz sample sees a share of each.
TEST(OutputStage, EachSampleIsTheMeanOfTheHeldLevelsOverItsSpan) {
    Source source{device(SoundKind::parallel_dac, 2, 49),
                  [](size_t f, int side) { return uint8_t(f % 2 == size_t(side) ? 255 : 0); }};
    OutputStage stage(48000);
    const std::vector<int16_t> out = hear(stage, source, 48000);
    const double rate = source.format.rate();  // 24,350
    for (size_t i = 0; i < 2000; ++i) {
        for (int side = 0; side < 2; ++side) {
            // Walk the device's periods across [i, i + 1) / 48000 in floating time.
            double t = double(i) / 48000, end = double(i + 1) / 48000, sum = 0;
            while (t < end - 1e-15) {
                const size_t f = size_t(std::floor(t * rate + 1e-9));
                const double next = std::min(end, double(f + 1) / rate);
                sum += (f % 2 == size_t(side) ? 127.0 : -128.0) * 256 * (next - t);
                t = next;
            }
            EXPECT_NEAR(out[2 * i + size_t(side)], sum * 48000, 1.0) << "sample " << i;
        }
    }
}

// The stage asks for the device's samples as the host's time runs, no faster: the runner's
// two recordings stay in step, and a player's volume changes land when they happen.
TEST(OutputStage, AsksForTheDevicesSamplesAtTheDevicesPace) {
    for (SoundKind kind : {SoundKind::parallel_dac, SoundKind::pc_speaker}) {
        for (uint16_t divisor : {298, 74, 29}) {
            for (uint32_t host_rate : {48000u, 44100u, 22050u}) {
                Source source{device(kind, 1, divisor), [](size_t, int) { return uint8_t(128); }};
                OutputStage stage(host_rate);
                const size_t frames = 3 * host_rate + 17;
                hear(stage, source, frames);
                const double due = double(frames) / host_rate * source.format.rate();
                EXPECT_GE(double(source.frames), due);
                EXPECT_LE(double(source.frames), due + 1);
            }
        }
    }
}

// Silence is silence on every device: the speaker's pulses at rest make no sound either (its
// whine is a tone, not a level), and a steady level on a DAC is that level.
TEST(OutputStage, ASteadyLevelIsHeardAsThatLevel) {
    struct Case {
        SoundKind kind;
        int channels;
        uint8_t level;
        int16_t heard;
    };
    const Case cases[] = {
        {SoundKind::parallel_dac, 1, 128, 0},     {SoundKind::parallel_dac, 2, 200, 72 * 256},
        {SoundKind::sound_blaster, 1, 0, -32768}, {SoundKind::sound_blaster_pro, 2, 160, 32 * 256},
        {SoundKind::pc_speaker, 1, 128, 0},       {SoundKind::none, 1, 128, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Source source{device(c.kind, c.channels, 29), [&](size_t, int) { return c.level; }};
        OutputStage stage(48000);
        const std::vector<int16_t> out = hear(stage, source, 48000);
        // After the filters have settled, the last tenth of a second.
        for (size_t i = out.size() - 9600; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.heard, c.kind == SoundKind::pc_speaker ? 8 : 1) << i;
    }
}

// The player stops and another device starts between two callbacks, or within one: the stage
// follows with the new device's own samples.
TEST(OutputStage, FollowsTheDeviceWhenItChanges) {
    Source source{device(SoundKind::parallel_dac, 2, 29), [](size_t, int) { return uint8_t(255); }};
    OutputStage stage(48000);
    std::vector<int16_t> out = hear(stage, source, 4800);
    EXPECT_EQ(out.back(), 127 * 256);
    source.format = device(SoundKind::parallel_dac, 1, 298);
    source.sample = [](size_t, int) { return uint8_t(64); };
    out = hear(stage, source, 4800);
    EXPECT_EQ(out[out.size() - 2], -64 * 256);
    EXPECT_EQ(out.back(), -64 * 256);
    source.format = device(SoundKind::pc_speaker, 1, 298);
    source.sample = [](size_t, int) { return uint8_t(128); };
    hear(stage, source, 48000);
    stage.reset();
    source.format = device(SoundKind::sound_blaster_pro, 2, 42);
    source.sample = [](size_t f, int side) { return uint8_t(side ? 255 - f % 256 : f % 256); };
    out = hear(stage, source, 48000);
    EXPECT_NE(out[out.size() - 2], out.back()) << "the sides are the device's own";
}

}  // namespace
