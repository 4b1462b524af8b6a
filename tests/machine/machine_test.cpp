// The PC model and the platform services over it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

#include "host/common/screen_fit.h"
#include "machine/display.h"
#include "platform/bios.h"
#include "platform/checksum.h"
#include "platform/dos.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"
#include "support/test_support.h"

using machine::the_machine;

TEST(VideoWindow, MapsTheSelectedBankAndNothingPastTheCardsMemory) {
    TestHost host;
    auto& m = the_machine();
    m.set_bank(3);
    video_write(0x1234, 0x56);
    EXPECT_EQ(m.video_memory()[3 * 65536 + 0x1234], 0x56);
    EXPECT_EQ(video_read(0x1234), 0x56);

    m.set_bank(16);  // the first bank past 1 MiB
    const auto before = m.video_memory();
    video_write(0, 0x11);
    video_write(0xFFFF, 0x22);
    EXPECT_EQ(m.video_memory(), before);
    EXPECT_EQ(video_read(0), 0xFF);
    EXPECT_EQ(video_read(0xFFFF), 0xFF);
}

TEST(Dac, WritesAndReadsAdvanceToTheNextEntryAfterBlue) {
    TestHost host;
    port_out(0x3C8, 254);
    for (uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) port_out(0x3C9, v);  // 254, 255, then 0
    const auto& dac = the_machine().dac();
    EXPECT_EQ(dac[254 * 3 + 0], 1);
    EXPECT_EQ(dac[255 * 3 + 2], 6);
    EXPECT_EQ(dac[0 * 3 + 1], 8);
    port_out(0x3C7, 255);
    EXPECT_EQ(port_in(0x3C9), 4);
    EXPECT_EQ(port_in(0x3C9), 5);
    EXPECT_EQ(port_in(0x3C9), 6);
    EXPECT_EQ(port_in(0x3C9), 7);  // entry 0
    // The trace counts components, printed before the next other event.
    bios_video_refresh(1);
    ASSERT_GE(host.events.size(), 2u);
    EXPECT_EQ(host.events[host.events.size() - 2], "dac 9");
    EXPECT_EQ(host.events.back(), "display off");
}

TEST(TextScreen, DosPrintStopsAtTheDollarAndScrollsAtTheBottom) {
    TestHost host;
    dos_print("AB\r\nC$D");
    const auto& t = the_machine().text();
    EXPECT_EQ(t.chars[0], 'A');
    EXPECT_EQ(t.chars[1], 'B');
    EXPECT_EQ(t.chars[80], 'C');
    EXPECT_EQ(t.chars[81], ' ');
    EXPECT_EQ(host.text, "AB\r\nC");

    for (int i = 0; i < 24; ++i) dos_print("x\r\n$");
    // 25 line ends from row 0: the first row has scrolled away.
    EXPECT_EQ(t.chars[0], 'C');
    EXPECT_EQ(t.chars[1], 'x');
    EXPECT_EQ(t.cursor_row, 24);
    EXPECT_EQ(t.cursor_column, 0);
}

TEST(InterruptController, InitialisationClearsTheMaskAndBothAreTraced) {
    TestHost host;
    port_out(0x21, 0x7A);
    EXPECT_EQ(port_in(0x21), 0x7A);
    port_out(0x20, 0x11);
    port_out(0x21, 0x08);
    port_out(0x21, 0x04);
    port_out(0x21, 0x03);
    EXPECT_EQ(port_in(0x21), 0x00);
    EXPECT_EQ(host.events, (std::vector<std::string>{"pic-mask 7A", "pic-init 11 08 04 03"}));
}

TEST(Timer, ChannelZeroTakesItsDivisorLowByteFirst) {
    TestHost host;
    port_out(0x43, 0x36);
    port_out(0x40, 74);
    port_out(0x40, 0);
    EXPECT_EQ(the_machine().timer_divisor(), 74);
    EXPECT_EQ(the_machine().timer_rate(), 16124u);
    port_out(0x43, 0x36);
    port_out(0x40, 0);
    port_out(0x40, 0);
    EXPECT_EQ(the_machine().timer_rate(), 18u);  // 65,536: the BIOS's 18.2 Hz
    EXPECT_EQ(host.events, (std::vector<std::string>{"timer-divisor 74", "timer-divisor 0"}));
}

TEST(MouseDriver, ReadingsComeClampedToTheRangesAndNoPressIsLost) {
    TestHost host;
    auto& m = the_machine();
    mouse_reset();
    mouse_set_horizontal_range(0, 1247);
    mouse_set_vertical_range(0, 944);
    // A press and release that both happen between two polls are still both seen.
    m.queue_mouse({1279, 959, 0});
    m.queue_mouse({1279, 959, 1});
    m.queue_mouse({1279, 959, 0});
    MouseState s = mouse_get_state();
    EXPECT_EQ(s.x, 1247);
    EXPECT_EQ(s.y, 944);
    EXPECT_EQ(s.buttons, 0);
    EXPECT_EQ(mouse_get_state().buttons, 1);
    EXPECT_EQ(mouse_get_state().buttons, 0);
    // Moves in a row merge: only where the mouse ends up matters.
    m.queue_mouse({10, 10, 0});
    m.queue_mouse({20, 30, 0});
    s = mouse_get_state();
    EXPECT_EQ(s.x, 20);
    EXPECT_EQ(s.y, 30);
    // Nothing new: the driver waits for the host once, then reports the same state.
    host.inputs.push_back([] {});
    s = mouse_get_state();
    EXPECT_EQ(s.x, 20);
    EXPECT_EQ(host.waits, 1);
}

TEST(Keyboard, BiosWaitsForAKeyAndDosGivesExtendedKeysInTwoReads) {
    TestHost host;
    auto& m = the_machine();
    host.inputs.push_back([&] { m.push_key(0x3B00); });  // F1
    host.inputs.push_back([&] { m.push_key(0x0231); });  // '1'
    EXPECT_EQ(dos_read_char_no_echo(), 0);
    EXPECT_EQ(dos_read_char_no_echo(), 0x3B);
    EXPECT_EQ(bios_read_key(), 0x0231);
    EXPECT_EQ(host.waits, 2);
}

TEST(Display, ShowsVideoMemoryThroughTheDacAndBlackWhileSwitchedOff) {
    TestHost host;
    auto& m = the_machine();
    m.set_mode(machine::VideoMode::Svga640x480);
    m.video_memory()[639 + 479 * 640] = 7;
    port_out(0x3C8, 7);
    port_out(0x3C9, 63);
    port_out(0x3C9, 32);
    port_out(0x3C9, 0);
    machine::Frame f;
    machine::render_frame(m, f);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    EXPECT_EQ(f.pixels.back(), 0xFF8200u);  // 6-bit values widened: 63 -> FF, 32 -> 82
    bios_video_refresh(1);
    machine::render_frame(m, f);
    EXPECT_TRUE(std::all_of(f.pixels.begin(), f.pixels.end(), [](uint32_t p) { return p == 0; }));

    bios_set_video_mode(0x13);
    machine::render_frame(m, f);
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 200);
    EXPECT_TRUE(m.display_on());  // a mode set turns the output on again
}

TEST(Checksum, Crc32IsZlibsWholeAndInPieces) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc32_update(0, check, sizeof check), 0xCBF43926u);  // the standard check value
    std::mt19937 random(13);
    for (size_t size : {0, 1, 2, 255, 256, 4095, 4096, 65537}) {
        std::vector<uint8_t> data(size);
        for (uint8_t& b : data) b = uint8_t(random());
        const uint32_t expected = uint32_t(crc32(0, data.data(), uInt(size)));
        EXPECT_EQ(crc32_update(0, data.data(), size), expected) << size << " bytes";
        // The store hands its entries over in blocks: the CRC must carry across them.
        uint32_t crc = 0;
        for (size_t at = 0; at < size; at += 1000)
            crc = crc32_update(crc, data.data() + at, std::min<size_t>(1000, size - at));
        EXPECT_EQ(crc, expected) << size << " bytes in pieces";
    }
}

TEST(ScreenFit, EveryHostPutsTheScreenAt4To3AndMapsThePointerAlike) {
    const struct {
        int w, h;            // the window or page area
        ScreenRect rect;     // where the screen goes
        int x, y;            // a position in the window
        int unit_x, unit_y;  // the driver units it reads as
    } cases[] = {
        {640, 480, {0, 0, 640, 480}, 0, 0, 1, 1},  // a pixel's middle
        {640, 480, {0, 0, 640, 480}, 639, 479, 1279, 959},
        {1280, 960, {0, 0, 1280, 960}, 1279, 959, 1279, 959},  // two pixels of the window to one
        {1280, 720, {160, 0, 960, 720}, 160, 0, 0, 0},         // bars left and right
        {1280, 720, {160, 0, 960, 720}, 1119, 719, 1279, 959},
        {1280, 720, {160, 0, 960, 720}, 10, 700, 0, 934},   // in a bar: clamped to the edge
        {800, 1000, {0, 200, 800, 600}, 400, 100, 640, 0},  // bars above and below
        {800, 1000, {0, 200, 800, 600}, 799, 999, 1279, 959},
        {1000, 700, {33, 0, 933, 700}, 532, 350, 685, 480},  // a size that divides unevenly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.x << ", " << c.y);
        const ScreenRect r = fit_screen(c.w, c.h);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
        const machine::MouseReading m = mouse_reading_at(r, c.x, c.y, 1);
        EXPECT_EQ(m.x, c.unit_x);
        EXPECT_EQ(m.y, c.unit_y);
        EXPECT_EQ(m.buttons, 1);
    }
}
