// The SDL host's sound card, through SDL's disk driver: what the callback, our timer
// interrupt, hands the card while the main flow starts and stops the music.
#include "host/sdl/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/goldplay.h"
#include "support/fourier.h"
#include "support/test_module.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;

// The last bytes the card got, as signed 16-bit samples.
std::vector<int16_t> card_tail(const std::string& path, size_t samples) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const auto size = size_t(in.tellg());
    const size_t bytes = std::min(size, samples * 2) & ~size_t(1);
    std::vector<int16_t> out(bytes / 2);
    in.seekg(std::streamoff(size - bytes));
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(bytes));
    return out;
}

bool silent(const std::vector<int16_t>& s) {
    return std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; });
}

// SDL's disk driver as the sound card, writing to card.raw in a folder of its own, and a
// module of one square wave note beside it.
class DiskCard : public ::testing::Test {
  protected:
    void SetUp() override {
        write_bytes(module, build_module({{square()}, {{0, 0, 1, 428}}}));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", card.c_str(), 1);
        ASSERT_EQ(SDL_Init(0), 0);
    }
    void TearDown() override {
        free_module();
        SDL_Quit();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    TempDir dir;
    const std::string card = dir / "card.raw";
    const std::string module = dir / "QZ#13.MOD";
    TestHost host;
};
using SdlAudioThread = DiskCard;
using SdlAudio = DiskCard;

TEST_F(SdlAudioThread, TheMusicReachesTheCardAndStopsWithTheMainFlow) {
    {
        Audio audio;
        audio.open();
        ASSERT_TRUE(audio.is_open()) << SDL_GetError();
        select_sound_device(1);
        timer_divisor = 29;
        load_module(module.c_str());
        // The main flow changes everything the callback reads, while it reads it.
        for (int i = 0; i < 20; ++i) {
            start_music();
            for (uint16_t v = 64; v > 0; v = uint16_t(v / 2)) master_volume = v;
            master_volume = 64;
            std::this_thread::sleep_for(1ms);
            stop_music();
        }
        start_music();
        EXPECT_TRUE(eventually([&] { return !silent(card_tail(card, 2048)); }, 20ms))
            << "the square wave never reached the card";
        stop_music();
        EXPECT_TRUE(eventually([&] { return silent(card_tail(card, 8192)); }, 20ms))
            << "the card plays on after the music stopped";
        audio.close();
    }
}

// The card gets what the output stage makes: at 4,003 Hz the Covox's held steps, with the
// mirror images of the note above half the rate, about 13 dB down, as --listen records them. A
// resampler smooths them away (SDL's, which the card once got the samples through: 26 dB).
TEST_F(SdlAudio, TheCardGetsTheHeldStepsOfTheLowestRate) {
    constexpr size_t frames = size_t(1) << 15;  // 0.68 s at 48 kHz
    std::vector<int16_t> heard;
    {
        Audio audio;
        audio.open();
        ASSERT_TRUE(audio.is_open()) << SDL_GetError();
        select_sound_device(1);
        timer_divisor = 298;
        master_volume = 64;
        load_module(module.c_str());
        start_music();
        const auto before = std::filesystem::file_size(card);
        EXPECT_TRUE(eventually(
            [&] { return std::filesystem::file_size(card) > before + 4 * frames + 65536; }));
        heard = card_tail(card, 2 * frames);
        stop_music();
        audio.close();
    }

    ASSERT_EQ(heard.size(), 2 * frames);
    std::vector<double> left(frames);
    for (size_t i = 0; i < frames; ++i) left[i] = heard[2 * i];
    const Spectrum s = fft(left);
    const double below =
        energy(s, frequency_bin(20, 48000, frames), frequency_bin(2002, 48000, frames));
    const double above = energy(s, frequency_bin(2002, 48000, frames), frames / 2);
    EXPECT_GT(decibels(above / below), -18.0);
}

}  // namespace
