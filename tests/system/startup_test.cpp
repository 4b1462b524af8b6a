// The set-up dialogue: its texts and the rules of its answers; and the ways out of the program.
#include "control/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "data/builtin.h"
#include "data/setup_texts.h"
#include "platform/goldplay.h"
#include "support/test_support.h"

namespace {

struct Answers {
    uint16_t device, irq, divisor;
    std::string text;  // what the text screen received
};

// Runs the dialogue on a machine without a VGA, so that the program ends right after it.
Answers answer(const std::vector<uint16_t>& keys) {
    TestHost host;
    auto& m = machine::the_machine();
    m.vga_present = false;
    sound_irq = 7;
    for (uint16_t k : keys) host.inputs.push_back([&m, k] { m.push_key(k); });
    int code = -1;
    try {
        program_entry();
    } catch (const machine::ProcessExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    return {sound_device, sound_irq, timer_divisor, host.text};
}

std::string dollar_text(const char* s) {
    return std::string(s, std::strchr(s, '$'));
}

}  // namespace

TEST(SetupDialogue, TakesTheFirstAcceptedKeyOfEachAnswer) {
    struct Case {
        std::vector<uint16_t> keys;
        uint16_t device, irq, divisor;
    } cases[] = {
        // "0", "9", letters and function keys are dropped at the device prompt.
        {{'0', '9', 'a', 0x3B00, '1', '1'}, 1, 7, 298},
        {{'8', '0', '9'}, 8, 7, 29},
        // Devices 3 and 6 ask the interrupt and accept only 1-7.
        {{'3', '0', '8', '5', '4'}, 3, 5, 59},
        {{'6', '7', '2'}, 6, 7, 119},
        {{'4', '3'}, 4, 7, 74},
        {{'5', '5'}, 5, 7, 49},
        {{'2', '6'}, 2, 7, 42},
        {{'7', '7'}, 7, 7, 37},
        {{'1', '8'}, 1, 7, 33},
    };
    for (const Case& c : cases) {
        Answers a = answer(c.keys);
        EXPECT_EQ(a.device, c.device);
        EXPECT_EQ(a.irq, c.irq);
        EXPECT_EQ(a.divisor, c.divisor);
    }
}

TEST(SetupDialogue, PrintsItsTextsAndTheMissingVgaMessageByteForByte) {
    Answers plain = answer({'1', '9'});
    EXPECT_EQ(plain.text,
              dollar_text(setup_text) + dollar_text(rate_prompt) + dollar_text(no_vga_message));
    Answers blaster = answer({'3', '5', '9'});
    EXPECT_EQ(blaster.text, dollar_text(setup_text) + dollar_text(irq_prompt) +
                                dollar_text(rate_prompt) + dollar_text(no_vga_message));
    // A few lines exactly as the original printed them, in code page 437.
    EXPECT_NE(plain.text.find("\r\n * GLIMMERWICK #13 SETUP *\r\n\r\n"), std::string::npos);
    EXPECT_NE(
        plain.text.find(
            "FIGYELEM! A NYIT\xA2K\x90P MEGJELEN\x90S\x90IG KB. 10 M\x8FSODPERC TELLIK EL!!!\r\n"),
        std::string::npos);
    EXPECT_NE(plain.text.find("Na milyen csipog\xA2"
                              "d van? V\xA0lassz \x82rtelemszer\x96"
                              "en:\r\n"),
              std::string::npos);
    EXPECT_NE(
        plain.text.find(
            "4. Speaker (alias PC-hangsz\xA2r\xA2)\r\n5. Covox in LPT1 and LPT2    (stereo)\r\n"),
        std::string::npos);
    EXPECT_NE(plain.text.find("Most v\xA0laszd ki a kever\x82si sebess\x82get:\r\n1.  4000 Hz\r\n"),
              std::string::npos);
    EXPECT_NE(blaster.text.find("V\xA0laszd ki a SoundBlastered IRQ sz\xA0m\xA0t (1..7):\r\n"),
              std::string::npos);
    EXPECT_NE(plain.text.find("\r\nHov\xA0 rejtetted el a VGA k\xA0rty\xA0"
                              "d? Nem tal\xA0lom!!!\r\n"
                              "Haszn\xA0ld a karakteres olvas\xA2t:  QZREADER.EXE\r\n"),
              std::string::npos);
}

namespace {

// What the exit did after the user asked for it: closed the window, pressed Esc.
struct Leaving {
    int code = -1;
    std::array<uint8_t, 768> on_screen{};   // the DAC when the request came
    std::array<uint8_t, 768> first_step{};  // the DAC after the exit's first fade step
    double seconds = 0;                     // on the machine's clock, request to end
    std::vector<std::string> events;        // what the platform saw meanwhile
};

// Runs the program in a folder holding the test issue's program file: `steps` are the inputs
// at its first waits, and at the next wait `request` comes (the window's close request, or a
// key). The module is missing there, so the music is silent, but it is started all the same.
Leaving leave_at(const std::vector<std::function<void()>>& steps, std::function<void()> request) {
    TestHost host;
    auto& m = machine::the_machine();
    music_started = false;
    master_volume = 64;
    TempDir dir;
    std::filesystem::copy_file(std::string(QZ13_EDGE_ISSUE_OUT) + "/QZ#13.EXE", dir / "QZ#13.EXE");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());

    Leaving out;
    uint64_t requested_at = 0;
    size_t events_before = 0;
    int entries = 0;  // DAC entries the exit's fade has written
    for (const auto& step : steps) host.inputs.push_back(step);
    host.inputs.push_back([&] {
        out.on_screen = m.dac();
        requested_at = m.now_ns();
        events_before = host.events.size();
        host.on_pause = [&] {
            if (++entries == 256) out.first_step = m.dac();
        };
        request();
    });
    try {
        program_entry();
    } catch (const machine::ProcessExit& e) {
        out.code = e.code;
    } catch (const TestHost::NoMoreInput&) {
    }
    std::filesystem::current_path(before);
    out.seconds = double(m.now_ns() - requested_at) / 1e9;
    out.events.assign(host.events.begin() + long(events_before), host.events.end());
    return out;
}

std::function<void()> key(uint16_t k) {
    return [k] { machine::the_machine().push_key(k); };
}

std::function<void()> click(int x, int y) {
    return [x, y] {
        auto& m = machine::the_machine();
        m.queue_mouse({x * 2, y * 2, 1});
        m.queue_mouse({x * 2, y * 2, 0});
    };
}

void close_window() {
    machine::the_machine().close_requested = true;
}

std::array<uint8_t, 768> one_step_down(const std::array<uint8_t, 768>& dac) {
    std::array<uint8_t, 768> next;
    std::transform(dac.begin(), dac.end(), next.begin(),
                   [](uint8_t c) { return uint8_t(c ? c - 1 : 0); });
    return next;
}

int volume_changes(const std::vector<std::string>& events) {
    return int(std::count_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("master-volume ", 0) == 0;
    }));
}

// The test issue's opening picture as its file gives its colours, shifted for the DAC.
std::array<uint8_t, 768> opening_picture_colours() {
    const std::vector<uint8_t> pcx =
        read_bytes(std::string(QZ13_BINARY_DIR) + "/gen/edge-issue/pictures/im-640x480.pcx");
    std::array<uint8_t, 768> colours;
    for (size_t i = 0; i < 768; ++i) colours[i] = uint8_t(pcx[pcx.size() - 768 + i] >> 2);
    return colours;
}

}  // namespace

// Closing the window (or a signal to stop) may come at any wait: the screen fades from what it
// shows, and the music's ramp waits only for music that plays.
TEST(QuitRequest, FadesTheColoursOnTheScreenAndRampsOnlyMusicThatPlays) {
    const auto dialogue = std::vector<std::function<void()>>{key('1'), key('9')};
    auto to_picture = dialogue;
    to_picture.push_back(key('0'));
    auto to_menu = to_picture;
    to_menu.push_back(click(5, 5));
    auto music_off = to_menu;
    music_off.push_back(click(246, 450));

    struct Case {
        std::string name;
        std::vector<std::function<void()>> steps;
        bool music_ramp;
    } cases[] = {
        {"the dialogue", {}, false},
        {"the card menu", dialogue, false},
        {"the opening picture", to_picture, true},
        {"the menu", to_menu, true},
        {"the menu with the music off", music_off, false},
    };
    const std::array<uint8_t, 768> picture = opening_picture_colours();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Leaving l = leave_at(c.steps, close_window);
        EXPECT_EQ(l.code, 0);
        EXPECT_EQ(l.first_step, one_step_down(l.on_screen));
        if (c.name == "the opening picture") {
            EXPECT_EQ(l.on_screen, picture) << "the picture's own colours";
        }
        if (c.name == "the menu") {
            EXPECT_EQ(l.on_screen, menu_palette);
        }
        // The fade takes about 0.4 s, the music's ramp about 1 s more.
        EXPECT_EQ(volume_changes(l.events), c.music_ramp ? 64 : 0);
        if (c.music_ramp)
            EXPECT_GT(l.seconds, 1.2);
        else
            EXPECT_LT(l.seconds, 0.6);
        EXPECT_NE(std::find(l.events.begin(), l.events.end(), "mode 03"), l.events.end());
    }
}

// Esc in the card menu is the program's own way out: it fades from the menu's colours and
// ramps the music, which never started, as the original did.
TEST(QuitRequest, EscInTheCardMenuStaysAsItWas) {
    const Leaving l = leave_at({key('1'), key('9')}, key(0x011B));
    EXPECT_EQ(l.code, 0);
    EXPECT_NE(l.on_screen, menu_palette);
    EXPECT_EQ(l.first_step, one_step_down(menu_palette));
    EXPECT_EQ(volume_changes(l.events), 64);
    EXPECT_GT(l.seconds, 1.2);
}
