// qz13-modgen: the generated background module, as libopenmpt and ProTracker would take it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <string>
#include <vector>

namespace {

constexpr const char* kModulePath = QZ13_BINARY_DIR "/gen/issue13/music/qz13.mod";
constexpr int kRate = 22050;

std::vector<char> module_bytes() {
    std::ifstream in(kModulePath, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

int word(const std::vector<char>& b, size_t at) {
    return (uint8_t(b.at(at)) << 8) | uint8_t(b.at(at + 1));
}

class ModuleTest : public testing::Test {
  protected:
    void SetUp() override {
        bytes_ = module_bytes();
        ASSERT_GT(bytes_.size(), 1084u) << "no module at " << kModulePath;
    }
    std::vector<char> bytes_;
};

TEST_F(ModuleTest, IsAFourChannelProTrackerModuleOf31Samples) {
    EXPECT_EQ(std::string(bytes_.begin() + 1080, bytes_.begin() + 1084), "M.K.");
    openmpt::module mod(bytes_);
    EXPECT_EQ(mod.get_metadata("type"), "mod");
    EXPECT_NE(mod.get_metadata("type_long").find("M.K."), std::string::npos);
    EXPECT_EQ(mod.get_num_channels(), 4);
    EXPECT_EQ(mod.get_num_samples(), 31);
    EXPECT_EQ(mod.get_num_instruments(), 0);
    EXPECT_GE(mod.get_duration_seconds(), 90.0);
}

// Every note in the patterns is one ProTracker can play (C-1 to B-3 at finetune 0), with a
// sample that has sound; every looped sample loops over its data without a jump at the seam.
TEST_F(ModuleTest, NotesStayInTheAmigaRangeAndLoopsAreSeamless) {
    static constexpr std::array<int, 36> kPeriods = {
        856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
        428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
        214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113   // octave 3
    };
    int song_length = uint8_t(bytes_[950]);
    int patterns = 0;
    for (int i = 0; i < 128; ++i) patterns = std::max(patterns, uint8_t(bytes_[952 + i]) + 1);
    size_t data = 1084 + size_t(patterns) * 1024;

    std::array<int, 32> length{};
    for (int s = 1; s <= 31; ++s) {
        size_t h = 20 + size_t(s - 1) * 30;
        length[s] = word(bytes_, h + 22) * 2;
        EXPECT_EQ(bytes_[h + 24], 0) << "finetune of sample " << s;
        EXPECT_LE(uint8_t(bytes_[h + 25]), 64) << "volume of sample " << s;
        int loop_start = word(bytes_, h + 26) * 2, loop_length = word(bytes_, h + 28) * 2;
        if (length[s] > 0 && loop_length > 2) {
            ASSERT_LE(loop_start + loop_length, length[s]) << "loop of sample " << s;
            auto at = [&](int i) { return int(int8_t(bytes_.at(data + size_t(i)))); };
            int steepest = 0;
            for (int i = loop_start + 1; i < loop_start + loop_length; ++i)
                steepest = std::max(steepest, std::abs(at(i) - at(i - 1)));
            EXPECT_LE(std::abs(at(loop_start + loop_length - 1) - at(loop_start)), steepest)
                << "seam of sample " << s;
        }
        data += size_t(length[s]);
    }
    EXPECT_EQ(data, bytes_.size()) << "sample data and file size disagree";

    for (int o = 0; o < song_length; ++o) {
        size_t pattern = 1084 + size_t(uint8_t(bytes_[952 + size_t(o)])) * 1024;
        for (size_t cell = 0; cell < 64 * 4; ++cell) {
            size_t c = pattern + cell * 4;
            int period = ((uint8_t(bytes_[c]) & 0x0F) << 8) | uint8_t(bytes_[c + 1]);
            int sample = (uint8_t(bytes_[c]) & 0xF0) | (uint8_t(bytes_[c + 2]) >> 4);
            if (period) {
                EXPECT_TRUE(std::find(kPeriods.begin(), kPeriods.end(), period) != kPeriods.end())
                    << "order " << o << " row " << cell / 4 << " period " << period;
            }
            if (sample) {
                EXPECT_GT(length[sample], 0) << "order " << o << " row " << cell / 4;
            }
        }
    }
}

// Each channel alone, rendered through the whole song: it sounds in the opening, the middle
// and the closing third, and the four together never clip.
TEST_F(ModuleTest, EveryChannelSoundsAcrossTheSong) {
    for (int channel = 0; channel < 4; ++channel) {
        openmpt::module_ext mod(bytes_);
        auto* interactive = static_cast<openmpt::ext::interactive*>(
            mod.get_interface(openmpt::ext::interactive_id));
        ASSERT_NE(interactive, nullptr);
        for (int c = 0; c < 4; ++c) interactive->set_channel_mute_status(c, c != channel);
        double third = mod.get_duration_seconds() / 3;
        std::array<double, 3> energy{}, frames{};
        std::vector<float> buffer(2 * 1024);
        while (size_t n = mod.read_interleaved_stereo(kRate, 1024, buffer.data())) {
            size_t slice = std::min<size_t>(2, size_t(mod.get_position_seconds() / third));
            for (size_t i = 0; i < 2 * n; ++i) energy[slice] += double(buffer[i]) * buffer[i];
            frames[slice] += 2.0 * double(n);
        }
        for (size_t slice = 0; slice < 3; ++slice) {
            ASSERT_GT(frames[slice], 0) << "channel " << channel + 1;
            double db = 10 * std::log10(energy[slice] / frames[slice] + 1e-20);
            EXPECT_GT(db, -45.0) << "channel " << channel + 1 << ", third " << slice + 1;
        }
    }

    openmpt::module mod(bytes_);
    std::vector<float> buffer(2 * 1024);
    float peak = 0;
    while (size_t n = mod.read_interleaved_stereo(kRate, 1024, buffer.data()))
        for (size_t i = 0; i < 2 * n; ++i) peak = std::max(peak, std::abs(buffer[i]));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);
}

// Played on past its end, the song starts over from the first order.
TEST_F(ModuleTest, LoopsBackToTheStart) {
    openmpt::module mod(bytes_);
    double duration = mod.get_duration_seconds();
    mod.set_repeat_count(1);
    std::vector<float> buffer(2 * 1024);
    double played = 0;
    int last_order = 0;
    while (played < duration - 1) {
        size_t n = mod.read_interleaved_stereo(kRate, 1024, buffer.data());
        ASSERT_GT(n, 0u) << "the song stopped after " << played << " s";
        played += double(n) / kRate;
        last_order = mod.get_current_order();
    }
    EXPECT_EQ(last_order, mod.get_num_orders() - 1);
    while (played < duration + 2) {
        size_t n = mod.read_interleaved_stereo(kRate, 1024, buffer.data());
        ASSERT_GT(n, 0u) << "the song did not start over";
        played += double(n) / kRate;
    }
    EXPECT_EQ(mod.get_current_order(), 0);
    EXPECT_LT(mod.get_current_row(), 32);
}

}  // namespace
