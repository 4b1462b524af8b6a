// The PC model: the video window, the DAC's ports, the interrupt controller, the timer and
// what the monitor shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/display.h"
#include "support/test_support.h"

using machine::the_machine;

TEST(VideoWindow, MapsTheSelectedBankAndNothingPastTheCardsMemory) {
    TestHost host;
    auto& m = the_machine();
    m.set_bank(3);
    m.window_write(0x1234, 0x56);
    EXPECT_EQ(m.video_memory()[3 * 65536 + 0x1234], 0x56);
    EXPECT_EQ(m.window_read(0x1234), 0x56);

    m.set_bank(16);  // the first bank past 1 MiB
    const auto before = m.video_memory();
    m.window_write(0, 0x11);
    m.window_write(0xFFFF, 0x22);
    EXPECT_EQ(m.video_memory(), before);
    EXPECT_EQ(m.window_read(0), 0xFF);
    EXPECT_EQ(m.window_read(0xFFFF), 0xFF);
}

TEST(Dac, WritesAndReadsAdvanceToTheNextEntryAfterBlue) {
    TestHost host;
    auto& m = the_machine();
    m.port_out(0x3C8, 254);
    for (uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) m.port_out(0x3C9, v);  // 254, 255, then 0
    const auto& dac = m.dac();
    EXPECT_EQ(dac[254 * 3 + 0], 1);
    EXPECT_EQ(dac[255 * 3 + 2], 6);
    EXPECT_EQ(dac[0 * 3 + 1], 8);
    m.port_out(0x3C7, 255);
    EXPECT_EQ(m.port_in(0x3C9), 4);
    EXPECT_EQ(m.port_in(0x3C9), 5);
    EXPECT_EQ(m.port_in(0x3C9), 6);
    EXPECT_EQ(m.port_in(0x3C9), 7);  // entry 0
    // The trace counts components, printed before the next other event.
    m.set_display(false);
    ASSERT_GE(host.events.size(), 2u);
    EXPECT_EQ(host.events[host.events.size() - 2], "dac 9");
    EXPECT_EQ(host.events.back(), "display off");
}

TEST(InterruptController, InitialisationClearsTheMaskAndBothAreTraced) {
    TestHost host;
    auto& m = the_machine();
    m.port_out(0x21, 0x7A);
    EXPECT_EQ(m.port_in(0x21), 0x7A);
    m.port_out(0x20, 0x11);
    m.port_out(0x21, 0x08);
    m.port_out(0x21, 0x04);
    m.port_out(0x21, 0x03);
    EXPECT_EQ(m.port_in(0x21), 0x00);
    EXPECT_EQ(host.events, (std::vector<std::string>{"pic-mask 7A", "pic-init 11 08 04 03"}));
}

TEST(Timer, ChannelZeroTakesItsDivisorLowByteFirst) {
    TestHost host;
    auto& m = the_machine();
    m.port_out(0x43, 0x36);
    m.port_out(0x40, 74);
    m.port_out(0x40, 0);
    EXPECT_EQ(m.timer_divisor(), 74);
    EXPECT_EQ(m.timer_rate(), 16124u);
    m.port_out(0x43, 0x36);
    m.port_out(0x40, 0);
    m.port_out(0x40, 0);
    EXPECT_EQ(m.timer_rate(), 18u);  // 65,536: the BIOS's 18.2 Hz
    EXPECT_EQ(host.events, (std::vector<std::string>{"timer-divisor 74", "timer-divisor 0"}));
}

TEST(Display, ShowsVideoMemoryThroughTheDacAndBlackWhileSwitchedOff) {
    TestHost host;
    auto& m = the_machine();
    m.set_mode(machine::VideoMode::Svga640x480);
    m.video_memory()[639 + 479 * 640] = 7;
    m.port_out(0x3C8, 7);
    m.port_out(0x3C9, 63);
    m.port_out(0x3C9, 32);
    m.port_out(0x3C9, 0);
    machine::Frame f;
    machine::render_frame(m, f);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    EXPECT_EQ(f.pixels.back(), 0xFF8200u);  // 6-bit values widened: 63 -> FF, 32 -> 82
    m.set_display(false);
    machine::render_frame(m, f);
    EXPECT_TRUE(std::all_of(f.pixels.begin(), f.pixels.end(), [](uint32_t p) { return p == 0; }));

    m.set_mode(machine::VideoMode::Vga320x200);
    machine::render_frame(m, f);
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 200);
    EXPECT_TRUE(m.display_on());  // a mode set turns the output on again
}

TEST(Display, TextModeDrawsEachCellWithTheCardsRomGlyph) {
    TestHost host;
    auto& m = the_machine();
    const uint8_t* rom = m.rom_font();
    // The standard VGA set: space is empty, the full block is full.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(rom[0x20 * 16 + y], 0);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(rom[0xDB * 16 + y], 0xFF);

    m.set_mode(machine::VideoMode::Text80x25);
    const uint8_t line[] = {'A', 0x82, 0xC9, 'g', 0xDB};
    for (int i = 0; i < 80 * 2 - 5; ++i) m.print_char(' ');  // the last five cells of row 1
    for (uint8_t c : line) m.print_char(c);
    machine::Frame f;
    machine::render_frame(m, f);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 400);
    const uint32_t grey = 0xAAAAAA;  // attribute 07h
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool set = rom[line[i] * 16 + y] & (0x80 >> x);
                ASSERT_EQ(f.pixels[size_t(16 + y) * 640 + size_t(600 + i * 8 + x)], set ? grey : 0u)
                    << "cell " << i << " pixel " << x << "," << y;
            }
}
