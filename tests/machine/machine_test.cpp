// The PC model: the video window, the DAC's ports, the interrupt controller, the timer and
// what the monitor shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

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
    m.writable_video_memory()[639 + 479 * 640] = 7;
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

namespace {

// Records what a machine traces, so that two machines' traces can be compared.
struct RecordingHost : machine::Host {
    std::vector<std::string> events;
    void wait_for_input() override {}
    void pause(uint64_t) override {}
    void trace(std::string_view event) override { events.emplace_back(event); }
};

// Whatever the program can do to the machine, at random: writes in every bank (and past the
// card's memory), mode sets, the DAC's, the interrupt controller's and the timer's ports half
// way through their sequences, text, keys, the mouse, the timer vector and the clock.
void random_activity(machine::Machine& m, std::mt19937& random, int steps) {
    auto below = [&](uint32_t n) { return uint32_t(random() % n); };
    static const machine::VideoMode modes[] = {
        machine::VideoMode::Text80x25, machine::VideoMode::Vga640x480x16,
        machine::VideoMode::Vga320x200, machine::VideoMode::Svga640x480};
    static const uint16_t ports[] = {0x3C8, 0x3C7, 0x3C9, 0x20, 0x21, 0x43, 0x40};
    for (int i = 0; i < steps; ++i) {
        switch (below(12)) {
            case 0:
                m.set_bank(uint8_t(below(18)));
                break;
            case 1:
            case 2:
                for (uint32_t n = below(300); n > 0; --n)
                    m.window_write(uint16_t(random()), uint8_t(random()));
                break;
            case 3:
                if (below(8) == 0) m.set_mode(modes[below(4)]);
                break;
            case 4:
                m.port_out(ports[below(7)], uint8_t(random()));
                break;
            case 5:
                m.port_in(below(2) ? 0x3C9 : 0x21);
                break;
            case 6:
                m.print_char(uint8_t(random()));
                break;
            case 7:
                m.push_key(uint16_t(random()));
                break;
            case 8:
                m.queue_mouse({int(below(1400)) - 50, int(below(1000)) - 50, uint8_t(below(8))});
                if (below(2)) m.mouse_set_x_range(int(below(640)), int(below(640)));
                if (below(2)) m.mouse_read();
                if (below(4) == 0) m.mouse_show();
                break;
            case 9:
                m.set_timer_vector(
                    {"player",
                     [](uint8_t* out, size_t n) { std::fill_n(out, n * 2, uint8_t(0x42)); },
                     {2}});
                break;
            case 10:
                m.advance_clock(random());
                break;
            default:
                m.set_display(below(2));
                m.vga_present = below(2);
                m.close_requested = below(2);
                break;
        }
    }
}

// Everything the program and a host can read of a machine, then what its hidden state (the
// ports' sequences, the DAC writes not traced yet) does to the same next steps.
void expect_same_machine(machine::Machine& a, machine::Machine& b) {
    ASSERT_TRUE(a.video_memory() == b.video_memory());
    EXPECT_EQ(a.mode(), b.mode());
    EXPECT_EQ(a.display_on(), b.display_on());
    EXPECT_EQ(a.bank(), b.bank());
    EXPECT_EQ(a.dac(), b.dac());
    EXPECT_EQ(a.text().chars, b.text().chars);
    EXPECT_EQ(a.text().attributes, b.text().attributes);
    EXPECT_EQ(a.text().cursor_column, b.text().cursor_column);
    EXPECT_EQ(a.text().cursor_row, b.text().cursor_row);
    EXPECT_EQ(a.key_waiting(), b.key_waiting());
    const machine::MouseDriver &ma = a.mouse(), &mb = b.mouse();
    EXPECT_EQ(std::tie(ma.current.x, ma.current.y, ma.current.buttons, ma.min_x, ma.max_x, ma.min_y,
                       ma.max_y, ma.cursor_level),
              std::tie(mb.current.x, mb.current.y, mb.current.buttons, mb.min_x, mb.max_x, mb.min_y,
                       mb.max_y, mb.cursor_level));
    EXPECT_EQ(ma.pending.size(), mb.pending.size());
    EXPECT_EQ(a.pic_mask(), b.pic_mask());
    EXPECT_EQ(a.timer_divisor(), b.timer_divisor());
    EXPECT_EQ(a.timer_vector().owner, b.timer_vector().owner);
    EXPECT_EQ(a.sound_playing(), b.sound_playing());
    EXPECT_EQ(a.sound_output().channels, b.sound_output().channels);
    EXPECT_EQ(a.now_ns(), b.now_ns());
    EXPECT_EQ(a.vga_present, b.vga_present);
    EXPECT_EQ(a.close_requested, b.close_requested);
    EXPECT_EQ(a.take_screen_dirty(), b.take_screen_dirty());

    RecordingHost ha, hb;
    a.attach(&ha);
    b.attach(&hb);
    for (machine::Machine* m : {&a, &b}) {
        m->trace("probe");  // a count of DAC writes still untraced comes first
        for (uint8_t v : {5, 6, 7, 8}) m->port_out(0x3C9, v);
        m->port_out(0x21, 0x55);  // a mask, or an initialisation word
        m->port_out(0x40, 0x12);  // the low byte of a count, or its high byte
        m->port_out(0x40, 0x34);
        m->window_write(0x1234, 9);
    }
    EXPECT_EQ(ha.events, hb.events);
    EXPECT_EQ(a.dac(), b.dac());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.port_in(0x3C9), b.port_in(0x3C9));
    EXPECT_EQ(a.pic_mask(), b.pic_mask());
    EXPECT_EQ(a.timer_divisor(), b.timer_divisor());
    EXPECT_EQ(a.window_read(0x1234), b.window_read(0x1234));
    const machine::MouseReading ra = a.mouse_read(), rb = b.mouse_read();
    EXPECT_EQ(std::tie(ra.x, ra.y, ra.buttons), std::tie(rb.x, rb.y, rb.buttons));
    uint8_t sa[32], sb[32];
    a.render_sound(sa, 16);
    b.render_sound(sb, 16);
    EXPECT_TRUE(std::equal(sa, sa + 16, sb));
    a.attach(nullptr);
    b.attach(nullptr);
}

}  // namespace

// A reset clears only the banks written since the last clear (the fuzz targets reset before
// every input); it must leave the machine exactly as it was at power-on, however it was used.
TEST(Reset, LeavesTheMachineAsAtPowerOnAfterAnyActivity) {
    std::mt19937 random(1994);
    machine::Machine used;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        random_activity(used, random, 2000);
        used.reset();
        machine::Machine fresh;
        expect_same_machine(used, fresh);
        used.reset();
    }
    // A mode set clears the same way.
    for (int round = 0; round < 20; ++round) {
        random_activity(used, random, 2000);
        used.set_mode(machine::VideoMode::Svga640x480);
        ASSERT_TRUE(std::all_of(used.video_memory().begin(), used.video_memory().end(),
                                [](uint8_t b) { return b == 0; }))
            << round;
    }
    // Drawing straight into video memory, as the kits do, is cleared too.
    random_activity(used, random, 2000);
    auto& vram = used.writable_video_memory();
    for (int i = 0; i < 1000; ++i) vram[random() % vram.size()] = uint8_t(1 + random() % 255);
    used.reset();
    machine::Machine fresh;
    expect_same_machine(used, fresh);
}
