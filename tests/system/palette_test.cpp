// The two fades and the whole-DAC transfers.
#include "screen/palette.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// The DAC after every step of a fade (a step is 256 entries, each followed by a pause).
std::vector<std::array<uint8_t, 768>> record_steps(TestHost& host, void (*fade)()) {
    std::vector<std::array<uint8_t, 768>> steps;
    int entries = 0;
    host.on_pause = [&] {
        if (++entries % 256 == 0) steps.push_back(machine::the_machine().dac());
    };
    fade();
    host.on_pause = nullptr;
    return steps;
}

}  // namespace

TEST(Fades, EveryComponentMovesOneLevelAStepForSixtyFourSteps) {
    TestHost host;
    fade_palette.fill(0);
    fade_palette[0] = 63;  // reaches 0 only at step 63
    fade_palette[1] = 0;   // stays 0 throughout
    fade_palette[253 * 3 + 2] = 30;
    fade_palette[767] = 1;
    const Palette target = fade_palette;
    const Palette menu_before = menu_palette;

    auto steps = record_steps(host, fade_in);
    ASSERT_EQ(steps.size(), 64u);
    for (int k = 1; k <= 64; ++k)
        for (int c = 0; c < 768; ++c)
            ASSERT_EQ(steps[size_t(k - 1)][size_t(c)], std::min<int>(k, target[size_t(c)]))
                << "step " << k;
    EXPECT_EQ(steps[61][0], 62);
    EXPECT_EQ(steps[62][0], 63);
    EXPECT_EQ(fade_levels, target);

    steps = record_steps(host, fade_out);
    ASSERT_EQ(steps.size(), 64u);
    for (int k = 1; k <= 64; ++k)
        for (int c = 0; c < 768; ++c)
            ASSERT_EQ(steps[size_t(k - 1)][size_t(c)], std::max<int>(target[size_t(c)] - k, 0))
                << "step " << k;
    EXPECT_EQ(steps[62][0], 0);
    EXPECT_EQ(steps[61][0], 1);
    EXPECT_EQ(fade_levels, Palette{});
    EXPECT_EQ(fade_palette, target);
    EXPECT_EQ(menu_palette, menu_before);
}

TEST(Fades, WriteEveryEntryIndexFirstAtEveryStep) {
    TestHost host;
    fade_palette = menu_palette;
    fade_out();
    // 64 steps x 256 entries x 3 components, nothing else in between.
    EXPECT_EQ(host.events, (std::vector<std::string>{}));
    EXPECT_EQ(machine::the_machine().dac(), (std::array<uint8_t, 768>{}));
    machine::the_machine().trace("end");
    EXPECT_EQ(host.events, (std::vector<std::string>{"dac 49152", "end"}));
    // Each fade takes about 0.4 s of the machine's clock.
    EXPECT_NEAR(double(host.paused_ns), 0.4e9, 1e6);
}

TEST(Fades, FadeOutStartsFromFadePaletteNotFromTheDac) {
    TestHost host;
    fade_palette.fill(40);
    write_whole_dac(Palette{}.data());  // the DAC shows black
    int entries = 0;
    std::array<uint8_t, 768> first_step{};
    host.on_pause = [&] {
        if (++entries == 256) first_step = machine::the_machine().dac();
    };
    fade_out();
    for (uint8_t c : first_step) ASSERT_EQ(c, 39);
}

TEST(Dac, TheWholeDacGoesOutAndComesBackInPaletteOrder) {
    TestHost host;
    Palette p;
    for (int i = 0; i < 768; ++i) p[size_t(i)] = uint8_t(i % 64);
    write_whole_dac(p.data());
    Palette back{};
    read_whole_dac(back);
    EXPECT_EQ(back, p);
}
