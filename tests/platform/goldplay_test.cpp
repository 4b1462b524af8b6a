// The music player on the machine: what each sound device plays, at every rate of the set-up
// dialogue, under the master volume; bad module files; the timer and vector given back.
// Everything is heard the way the hosts hear it, through Machine::render_sound.
#include "platform/goldplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "machine/machine.h"
#include "support/test_module.h"
#include "support/test_support.h"

using machine::the_machine;

namespace {

// --- test modules, made here ---

// Every 8-bit value once, from -128 up.
std::vector<int8_t> ramp() {
    std::vector<int8_t> s(256);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int8_t(int(i) - 128);
    return s;
}

// A square note held on one channel.
std::vector<uint8_t> one_channel(int channel, int period = 428) {
    return build_module({{square()}, {{0, channel, 1, period}}});
}

constexpr double square_hz = 3546895.0 / 428 / 32;  // the Amiga's clock through period 428

// --- listening ---

struct Heard {
    std::vector<uint8_t> samples;
    int channels = 1;
    size_t frames() const { return samples.size() / size_t(channels); }
    uint8_t at(size_t frame, int channel = 0) const {
        return samples[frame * size_t(channels) + size_t(channel)];
    }
    int highest(int channel = 0) const {
        int v = 0;
        for (size_t f = 0; f < frames(); ++f) v = std::max(v, int(at(f, channel)));
        return v;
    }
    int lowest(int channel = 0) const {
        int v = 255;
        for (size_t f = 0; f < frames(); ++f) v = std::min(v, int(at(f, channel)));
        return v;
    }
    // How far the side strays from silence.
    int swing(int channel = 0) const {
        return std::max(highest(channel) - 128, 128 - lowest(channel));
    }
    bool silent() const {
        return std::all_of(samples.begin(), samples.end(), [](uint8_t v) { return v == 0x80; });
    }
    std::set<uint8_t> levels(int channel = 0) const {
        std::set<uint8_t> s;
        for (size_t f = 0; f < frames(); ++f) s.insert(at(f, channel));
        return s;
    }
    // Upward crossings of silence per second: the pitch of a square wave.
    double pitch(uint32_t rate, int channel = 0) const {
        int crossings = 0;
        for (size_t f = 1; f < frames(); ++f)
            crossings += at(f - 1, channel) <= 128 && at(f, channel) > 128;
        return crossings * double(rate) / double(frames());
    }
};

// What the host's audio thread gets for so many seconds of the timer.
Heard listen(double seconds) {
    auto& m = the_machine();
    Heard h;
    h.channels = m.sound_output().channels;
    const size_t frames = size_t(seconds * m.timer_rate());
    h.samples.resize(frames * size_t(h.channels));
    // In blocks of an audio callback's size, as a host asks for them.
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min<size_t>(frames - done, 512);
        m.render_sound(h.samples.data() + done * size_t(h.channels), n);
        done += n;
    }
    return h;
}

constexpr double row_seconds = 0.12;  // speed 6 at 125 BPM

class Player : public testing::Test {
  protected:
    void TearDown() override {
        stop_music();
        free_module();
        master_volume = 64;
    }

    // Loads a module file the way the magazine does, by name through DOS, and starts the music.
    void play(const std::vector<uint8_t>& module, uint16_t device, uint16_t divisor) {
        write_bytes(module_path, module);
        start(device, divisor);
    }
    void start(uint16_t device, uint16_t divisor) {
        master_volume = 64;
        select_sound_device(device);
        timer_divisor = divisor;
        load_module(module_path.c_str());
        start_music();
    }

    TestHost host;
    TempDir dir;
    const std::string module_path = dir / "QZ#13.MOD";
};

// --- the devices ---

TEST_F(Player, EachDeviceHasItsChannelsAndTheStereoOnesPanHard) {
    struct Case {
        uint16_t device;
        int channels;
        bool heard;
    };
    const Case cases[] = {{1, 1, true}, {2, 1, true}, {3, 1, true}, {4, 1, true},  {5, 2, true},
                          {6, 2, true}, {7, 2, true}, {8, 2, true}, {0, 1, false}, {9, 1, false}};
    const int side_of_channel[4] = {0, 1, 1, 0};  // Amiga panning: 1 and 4 left, 2 and 3 right
    for (const Case& c : cases) {
        for (int channel = 0; channel < 4; ++channel) {
            SCOPED_TRACE("device " + std::to_string(c.device) + ", channel " +
                         std::to_string(channel + 1));
            play(one_channel(channel), c.device, 29);
            Heard h = listen(0.25);
            ASSERT_EQ(h.channels, c.channels);
            if (!c.heard) {
                EXPECT_TRUE(h.silent()) << "a device the dialogue does not offer";
            } else if (c.channels == 1) {
                EXPECT_GE(h.swing(), 24);  // a quarter of the range: one channel of four
            } else {
                const int side = side_of_channel[channel];
                EXPECT_GE(h.swing(side), 56);  // half the range: one of the side's two channels
                EXPECT_EQ(h.swing(1 - side), 0) << "the other side hears nothing";
            }
            stop_music();
        }
    }
}

// A ramp through every 8-bit value on all four channels at once fills the whole range: the
// 8-bit devices play each of the 256 levels, the speaker only its pulse widths.
TEST_F(Player, DevicesQuantiseToTheirResolution) {
    struct Case {
        uint16_t device;
        uint16_t divisor;
        size_t fewest_levels;
        size_t most_levels;
    };
    const Case cases[] = {
        {1, 29, 256, 256}, {3, 74, 256, 256}, {6, 29, 256, 256}, {8, 298, 240, 256},
        {4, 29, 25, 28},   {4, 42, 37, 41},   {4, 74, 66, 73},   {4, 298, 200, 256},
    };
    // Period 856 plays the ramp at 4.1 kHz, so even the lowest rate hears nearly every step.
    const auto loud =
        build_module({{ramp()}, {{0, 0, 1, 856}, {0, 1, 1, 856}, {0, 2, 1, 856}, {0, 3, 1, 856}}});
    for (const Case& c : cases) {
        SCOPED_TRACE("device " + std::to_string(c.device) + " at divisor " +
                     std::to_string(c.divisor));
        play(loud, c.device, c.divisor);
        Heard h = listen(1.0);
        for (int side = 0; side < h.channels; ++side) {
            const auto levels = h.levels(side);
            EXPECT_GE(levels.size(), c.fewest_levels);
            EXPECT_LE(levels.size(), c.most_levels);
            if (c.device == 4) {
                EXPECT_EQ(levels.count(128), 1u) << "silence is still 128";
            }
            if (c.device == 4 && c.divisor < 256) {
                // The pulse widths are evenly spaced: a step is a tick of the sample period.
                const double step = 256.0 / c.divisor;
                for (auto a = levels.begin(), b = std::next(a); b != levels.end(); ++a, ++b)
                    EXPECT_NEAR(*b - *a, step, 1.0);
            } else if (c.divisor == 29) {
                EXPECT_EQ(*levels.begin(), 0);  // the full range, to the rails and no further
                EXPECT_EQ(*levels.rbegin(), 255);
            }
        }
        stop_music();
    }
}

TEST_F(Player, PlaysInTuneAtEveryRateOfTheDialogue) {
    for (uint16_t divisor : {298, 119, 74, 59, 49, 42, 37, 33, 29}) {
        SCOPED_TRACE("divisor " + std::to_string(divisor));
        play(one_channel(0), 1, divisor);
        EXPECT_EQ(the_machine().timer_divisor(), divisor);
        const uint32_t rate = machine::pit_frequency / divisor;
        ASSERT_EQ(the_machine().timer_rate(), rate);
        Heard h = listen(1.0);
        EXPECT_EQ(h.frames(), rate);
        EXPECT_NEAR(h.pitch(rate), square_hz, 3.0);
        EXPECT_GE(h.swing(), 24);
        // The note is at its level from its first sample: no volume ramp, as the period mixed.
        EXPECT_EQ(h.at(0), h.highest());
        stop_music();
    }
}

// --- the master volume ---

TEST_F(Player, MasterVolumeScalesEveryChannelByItsSixtyFourths) {
    const auto both_sides = build_module({{square()}, {{0, 0, 1, 428}, {0, 1, 1, 428}}});
    play(both_sides, 6, 59);
    for (uint16_t volume : {64, 48, 33, 32, 16, 8, 1, 0}) {
        SCOPED_TRACE("master volume " + std::to_string(volume));
        master_volume = volume;
        listen(row_seconds);  // heard within a row: libopenmpt glides to it over the next tick
        Heard h = listen(0.1);
        for (int side = 0; side < 2; ++side) {
            // The sample swings from +127 to -128; one channel of a side's two is half the range.
            EXPECT_NEAR(h.highest(side) - 128, 127.0 * volume / 128, 1.0);
            EXPECT_NEAR(128 - h.lowest(side), 128.0 * volume / 128, 1.0);
        }
    }
}

// Switching the music off (the menu's Sound) silences it within a row; the song plays on
// meanwhile, so switching it on again brings back the song where it has got to, at full volume.
TEST_F(Player, MuteSilencesWithinARowWhileTheSongPlaysOn) {
    // C-2 from row 0, C-3 from row 32 (3.84 s in).
    play(build_module({{square()}, {{0, 0, 1, 428}, {32, 0, 1, 214}}}), 1, 119);
    const uint32_t rate = the_machine().timer_rate();
    Heard before = listen(1.0);
    EXPECT_NEAR(before.pitch(rate), square_hz, 3.0);

    master_volume = 0;
    listen(row_seconds);
    EXPECT_TRUE(listen(3.5).silent());  // past row 32

    master_volume = 64;
    listen(row_seconds);
    Heard after = listen(1.0);
    EXPECT_EQ(after.highest(), before.highest());
    EXPECT_EQ(after.lowest(), before.lowest());
    EXPECT_NEAR(after.pitch(rate), 2 * square_hz, 6.0)
        << "the song did not stand still while muted";

    // Past its end (7.68 s) the song starts again, for as long as the music plays.
    listen(2.0);
    Heard again = listen(1.0);
    EXPECT_NEAR(again.pitch(rate), square_hz, 3.0);
    EXPECT_EQ(again.highest(), before.highest());
}

// The exit lowers the master volume from 64 to 0 in 64 steps of about 1/64 s: a fade, each
// step no louder than the one before, down to silence.
TEST_F(Player, TheExitRampIsHeardAsAFade) {
    play(one_channel(3), 7, 37);
    const int full = listen(0.1).swing(0);
    EXPECT_EQ(full, 64);
    std::vector<int> swings;
    for (int volume = 64; volume > 0;) {
        master_volume = uint16_t(--volume);
        swings.push_back(listen(1.0 / 64).swing(0));
    }
    EXPECT_TRUE(std::is_sorted(swings.rbegin(), swings.rend()));
    EXPECT_GE(std::set<int>(swings.begin(), swings.end()).size(), 32u)
        << "heard as steps, not a fade";
    EXPECT_LE(swings.front(), full);
    listen(row_seconds);
    EXPECT_TRUE(listen(0.5).silent());
}

// --- module files ---

TEST_F(Player, PlaysFourChannelModulesOfBothLayouts) {
    for (const char* tag :
         {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "4CHN", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(tag ? tag : "15 samples, no tag");
        TestModule t{{square(), ramp()}, {{0, 2, 1, 428}, {64, 2, 2, 428}}, 2, tag};
        play(build_module(t), 1, 49);
        const uint32_t rate = the_machine().timer_rate();
        Heard first_pattern = listen(1.0);
        EXPECT_NEAR(first_pattern.pitch(rate), square_hz, 3.0);
        EXPECT_GE(first_pattern.swing(), 24);
        listen(64 * row_seconds);
        EXPECT_GT(listen(1.0).levels().size(), 32u) << "the second pattern plays the second sample";
        stop_music();
    }
}

TEST_F(Player, AMissingCutOrDamagedFileIsSilenceAndNothingElse) {
    const auto good = build_module({{square(), ramp()}, {{0, 0, 1, 428}, {0, 1, 2, 214}}, 2});
    auto cut = [&](size_t size) {
        return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(size));
    };
    std::vector<uint8_t> garbage(6000);
    uint32_t x = 13;
    for (uint8_t& b : garbage) b = uint8_t((x = x * 1103515245 + 12345) >> 16);
    auto tagged = [&](const char* tag) {
        auto m = good;
        std::memcpy(&m[1080], tag, 4);
        return m;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool exists = true;
    };
    const Case cases[] = {
        {"missing", {}, false},
        {"empty", {}},
        {"cut in the sample headers", cut(500)},
        {"cut after the header", cut(1084)},
        {"cut in the patterns", cut(1084 + 1024 + 100)},
        {"cut in the last sample", cut(good.size() - 1)},
        {"random bytes", garbage},
        {"text", std::vector<uint8_t>(3000, 'a')},
        {"six channels", tagged("6CHN")},
        {"eight channels", tagged("8CHN")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(module_path);
        if (c.exists) write_bytes(module_path, c.bytes);
        host.events.clear();
        testing::internal::CaptureStderr();
        start(6, 29);
        Heard h = listen(0.5);
        stop_music();
        free_module();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "")
            << "libopenmpt's log reached the console";
        EXPECT_TRUE(h.silent());
        EXPECT_EQ(h.channels, 2);
        EXPECT_EQ(host.events.front(), "open " + module_path + (c.exists ? " ok" : " fail"));
    }
    // And the good one plays, from the same folder, after all that.
    play(good, 6, 29);
    EXPECT_GE(listen(0.5).swing(0), 56);
}

TEST_F(Player, PlaysTheIssuesModule) {
    const std::string issue_module = QZ13_BINARY_DIR "/gen/issue13/music/qz13.mod";
    ASSERT_TRUE(std::filesystem::exists(issue_module)) << "no module at " << issue_module;
    play(read_bytes(issue_module), 6, 29);
    Heard h = listen(10.0);
    EXPECT_GT(h.swing(0), 16);
    EXPECT_GT(h.swing(1), 16);
}

// --- the machine given back ---

TEST_F(Player, StartAndStopTakeAndGiveBackTheTimerAndTheController) {
    auto& m = the_machine();
    write_bytes(module_path, one_channel(0));
    host.events.clear();
    start(3, 33);
    EXPECT_EQ(m.timer_vector().owner, "player");
    EXPECT_TRUE(m.sound_playing());
    EXPECT_EQ(m.timer_divisor(), 33);
    EXPECT_FALSE(listen(0.1).silent());

    stop_music();
    EXPECT_EQ(m.timer_vector().owner, "system");
    EXPECT_FALSE(m.sound_playing());
    EXPECT_EQ(m.timer_divisor(), 0);
    EXPECT_EQ(m.sound_output().channels, 1);
    uint8_t after[64];
    m.render_sound(after, sizeof after);
    EXPECT_TRUE(
        std::all_of(std::begin(after), std::end(after), [](uint8_t v) { return v == 0x80; }));
    EXPECT_EQ(host.events, (std::vector<std::string>{"open " + module_path + " ok",
                                                     "timer-vector player", "timer-divisor 33",
                                                     "pic-init 11 08 04 03", "timer-vector system",
                                                     "timer-divisor 0", "pic-init 11 08 04 01"}));

    // Freed, the module is gone: the next start plays silence on the player's vector.
    free_module();
    start_music();
    EXPECT_EQ(m.timer_vector().owner, "player");
    EXPECT_TRUE(listen(0.1).silent());
    stop_music();
    EXPECT_EQ(m.timer_vector().owner, "system");
}

TEST_F(Player, FreeingTheModuleWhilePlayingLeavesThePlayerWhole) {
    play(one_channel(1), 5, 29);
    free_module();
    EXPECT_GE(listen(0.25).swing(1), 56);
    stop_music();
    EXPECT_FALSE(the_machine().sound_playing());
}

// The host's audio thread renders all the while the main flow starts, stops, loads and frees:
// the vector swap under the machine's lock keeps the two apart (run it under the sanitizers).
TEST_F(Player, TheAudioThreadAndTheMainFlowMeetOnlyUnderTheLock) {
    write_bytes(module_path, one_channel(0));
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<uint8_t> block(2 * 256);
        while (!done.load()) {
            auto& m = the_machine();
            m.render_sound(block.data(), 256);
        }
    });
    for (int i = 0; i < 40; ++i) {
        start(uint16_t(1 + i % 8), i % 2 ? 29 : 298);
        for (uint16_t v = 64; v > 0; v = uint16_t(v / 2)) master_volume = v;
        if (i % 3 == 0) free_module();
        stop_music();
        free_module();
    }
    done = true;
    audio.join();
    EXPECT_EQ(the_machine().timer_vector().owner, "system");
}

}  // namespace
