// What the listener hears, through the runner's --listen (the output stage every host plays
// through), against what the device plays (--wav), on the issue's own module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "runner/runner_support.h"
#include "support/fourier.h"

namespace {

// --- reading the recordings ---

struct Wav {
    uint32_t rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<double> samples;  // interleaved, centred on 0
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    // One side, or the only one, from `first` on.
    std::vector<double> side(int channel, size_t first, size_t count) const {
        std::vector<double> s(count);
        for (size_t i = 0; i < count; ++i)
            s[i] = samples[(first + i) * size_t(channels) + size_t(channel % channels)];
        return s;
    }
};

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + size_t(i));
    return v;
}

Wav read_wav(const std::string& path) {
    const std::vector<uint8_t> b = read_bytes(path);
    Wav w;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(&b[8], "WAVE", 4))
        return w;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le(b, at + 4, 4);
        if (!std::memcmp(&b[at], "fmt ", 4)) {
            w.channels = int(le(b, at + 10, 2));
            w.rate = le(b, at + 12, 4);
            w.bits = int(le(b, at + 22, 2));
        } else if (!std::memcmp(&b[at], "data", 4)) {
            const size_t end = std::min(b.size(), at + 8 + size);
            for (size_t i = at + 8; i + size_t(w.bits / 8) <= end; i += size_t(w.bits / 8))
                w.samples.push_back(w.bits == 8 ? double(b[i]) - 128
                                                : double(int16_t(le(b, i, 2))));
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

constexpr size_t window = size_t(1) << 18;  // 5.5 s at 48 kHz

size_t bin(double hz, uint32_t rate) {
    return frequency_bin(hz, rate, window);
}

// --- the runs ---

constexpr uint32_t listen_rate = 48000;
constexpr double skip_seconds = 1.0;  // past the start of the song

struct Recordings {
    Wav device, heard;
};

// The issue played on a device at a rate of the dialogue, with the music muted or not.
Recordings play(IssueFolder& issue, int device, int rate_key, bool muted = false) {
    std::string script = "key " + std::to_string(device) + "\n";
    if (device == 3 || device == 6) script += "key 5\n";  // the interrupt line
    script += "key " + std::to_string(rate_key) + "\nkey 0\nclick 5 5\n";
    if (muted) script += "click 246 450\n";  // the loudspeaker button
    script += "wait 8\nclick 376 450\n";
    const CommandResult r = issue.run(script, "--wav device.wav --listen heard.wav");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    return {read_wav(issue / "device.wav"), read_wav(issue / "heard.wav")};
}

class Listening : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(issue / "QZ#13.MOD")) << "the build made no module";
    }
    IssueFolder issue;
};

TEST_F(Listening, TheTapIsSixteenBitStereoAt48kHzInStepWithTheDevice) {
    const Recordings r = play(issue, 7, 3);
    EXPECT_EQ(r.heard.rate, listen_rate);
    EXPECT_EQ(r.heard.channels, 2);
    EXPECT_EQ(r.heard.bits, 16);
    ASSERT_EQ(r.device.rate, 16124u);
    EXPECT_EQ(r.device.channels, 2);
    // Both run from the start of the music to its end.
    EXPECT_NEAR(double(r.heard.frames()) / listen_rate, double(r.device.frames()) / r.device.rate,
                0.01);
}

// Both recordings are WAV files that sox reads, with the device's format once the music has
// played and as an empty recording when it never started (Esc in the card menu).
TEST_F(Listening, TheRecordingsAreWavFilesThatSoxReads) {
    struct Case {
        const char* script;
        const char* device;  // what soxi says of --wav: rate, channels, bits
        bool empty;
    };
    const Case cases[] = {
        {"key 1\nkey 9\nkey esc\n", "18 1 8", true},
        {"key 5\nkey 2\nkey 0\nclick 5 5\nwait 1\nclick 376 450\n", "10026 2 8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(issue.run(c.script, "--wav device.wav --listen heard.wav").exit_code, 0);
        for (const auto& [file, format] :
             {std::pair{"device.wav", c.device}, std::pair{"heard.wav", "48000 2 16"}}) {
            const CommandResult info =
                run_command("for o in r c b s; do soxi -$o " + std::string(file) + "; done | xargs",
                            issue.path());
            ASSERT_EQ(info.exit_code, 0) << info.output;
            std::istringstream words(info.output);
            std::string rate, channels, bits;
            size_t samples = 0;
            words >> rate >> channels >> bits >> samples;
            EXPECT_EQ(rate + " " + channels + " " + bits, format) << file;
            if (c.empty)
                EXPECT_EQ(samples, 0u) << file;
            else
                EXPECT_GT(samples, 48000u / 2) << file;
        }
    }
}

// At 4,003 Hz a Covox holds each sample for a quarter of a millisecond: the steps carry the
// mirror images of the music above half the rate, loud. A smoothing resampler would take them
// away (a linear one to about -24 dB, SDL's to -57 dB).
TEST_F(Listening, AtTheLowestRateTheDacsKeepTheirMirrorImages) {
    for (int device : {1, 3}) {
        SCOPED_TRACE("device " + std::to_string(device));
        const Recordings r = play(issue, device, 1);
        ASSERT_GE(r.heard.frames(), size_t(skip_seconds * listen_rate) + window);
        const Spectrum s = fft(r.heard.side(0, size_t(skip_seconds * listen_rate), window));
        const double below = energy(s, bin(20, listen_rate), bin(2002, listen_rate));
        const double above = energy(s, bin(2002, listen_rate), window / 2);
        EXPECT_GT(decibels(above / below), -18.0);
        EXPECT_LT(decibels(above / below), -6.0);
    }
}

// The speaker's pulses repeat at the mixing rate: at 4,003 Hz that is a whine in the middle of
// hearing, there even while the music is muted; at 41,144 Hz it is far above hearing, and must
// not fold back into it.
TEST_F(Listening, TheSpeakersCarrierWhinesAtTheLowestRateOnly) {
    {
        const Recordings r = play(issue, 4, 1);
        const Spectrum s = fft(r.heard.side(0, size_t(skip_seconds * listen_rate), window));
        const size_t carrier = bin(4003, listen_rate);
        const double line = energy(s, carrier - 3, carrier + 4);
        // The same width of spectrum around it, on either side.
        std::vector<double> around;
        for (double hz = 3700; hz <= 4300; hz += 7 * listen_rate / double(window)) {
            const size_t k = bin(hz, listen_rate);
            if (k + 20 < carrier || k > carrier + 20) around.push_back(energy(s, k, k + 7));
        }
        std::nth_element(around.begin(), around.begin() + std::ptrdiff_t(around.size() / 2),
                         around.end());
        EXPECT_GT(decibels(line / around[around.size() / 2]), 30.0);
    }
    for (int rate_key : {1, 9}) {
        SCOPED_TRACE("rate " + std::to_string(rate_key));
        const Recordings r = play(issue, 4, rate_key, true);
        // The last seconds before the exit, long after the music was muted.
        const size_t end = r.heard.frames() - size_t(listen_rate / 2);
        ASSERT_GE(end, window + size_t(2 * listen_rate));
        const Spectrum s = fft(r.heard.side(0, end - window, window));
        // Full scale: a sine that swings over the whole 16 bits.
        const double full_scale = std::pow(32768.0 * double(window) / 2, 2);
        const double heard = energy(s, bin(20, listen_rate), bin(20000, listen_rate));
        if (rate_key == 1)
            EXPECT_GT(decibels(heard / full_scale), -20.0);
        else
            EXPECT_LT(decibels(heard / full_scale), -70.0);
    }
}

// At the highest rate what each device adds is above hearing or in its own filter: where the
// device passes sound, the listener hears the device's samples held for their period.
TEST_F(Listening, AtTheHighestRateEachDeviceSoundsLikeItsSamples) {
    struct Case {
        int device;
        double highest_hz;  // the band the device passes
    };
    // The Sound Blaster Pro's filter is at 3.2 kHz, the speaker's cone falls from 3 kHz.
    const Case cases[] = {{1, 16000}, {3, 16000}, {4, 1500}, {6, 1600}, {7, 16000}};
    for (const Case& c : cases) {
        const Recordings r = play(issue, c.device, 9);
        ASSERT_EQ(r.device.rate, 41144u);
        const size_t first = size_t(skip_seconds * listen_rate);
        ASSERT_GE(r.heard.frames(), first + window);
        for (int side = 0; side < r.device.channels; ++side) {
            SCOPED_TRACE("device " + std::to_string(c.device) + ", side " + std::to_string(side));
            // The device's samples, each held for its period, seen at the middle of each
            // 48 kHz sample.
            std::vector<double> held(window);
            for (size_t i = 0; i < window; ++i) {
                const size_t f = size_t((double(first + i) + 0.5) * r.device.rate / listen_rate);
                held[i] = r.device.samples.at(f * size_t(r.device.channels) + size_t(side));
            }
            const Spectrum device = fft(held);
            const Spectrum heard = fft(r.heard.side(side, first, window));
            EXPECT_GE(
                correlation(heard, device, bin(100, listen_rate), bin(c.highest_hz, listen_rate)),
                0.99);
        }
    }
}

}  // namespace
