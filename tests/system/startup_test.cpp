// The set-up dialogue: its texts and the rules of its answers; and the ways out of the program.
#include "control/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "codec/cp437.h"
#include "codec/utf8.h"
#include "data/builtin.h"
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

// Every line the dialogue can print, typed from the original's screens as the characters they
// show, and the text each belongs to: the set-up text, the Sound Blaster's interrupt prompt, the
// rate prompt, the missing-VGA message.
enum class Part { SetupText, IrqPrompt, RatePrompt, NoVgaMessage };
const struct {
    Part text;
    const char* line;
} dialogue_lines[] = {
    {Part::SetupText, ""},
    {Part::SetupText, " * GLIMMERWICK #13 SETUP *"},
    {Part::SetupText, ""},
    {Part::SetupText, "FIGYELEM! A NYITóKÉP MEGJELENÉSÉIG KB. 10 MÅSODPERC TELLIK EL!!!"},
    {Part::SetupText, "          (TECHNIKAI OKOK MIATT) EZÉRT KÉRJÜK TÜRELMÉT ÉS MEGÉRTÉSÉT."},
    {Part::SetupText, ""},
    {Part::SetupText, "Hangrendszer: libopenmpt, az OpenMPT fejlesztôinek munkája (openmpt.org)"},
    {Part::SetupText, ""},
    {Part::SetupText, "Na milyen csipogód van? Válassz értelemszerûen:"},
    {Part::SetupText, "1. Covox in LPT1"},
    {Part::SetupText, "2. Covox in LPT2"},
    {Part::SetupText, "3. SoundBlaster"},
    {Part::SetupText, "4. Speaker (alias PC-hangszóró)"},
    {Part::SetupText, "5. Covox in LPT1 and LPT2    (stereo)"},
    {Part::SetupText, "6. SoundBlaster Pro          (stereo)"},
    {Part::SetupText, "7. Stereo Covox in LPT1      (stereo)"},
    {Part::SetupText, "8. Stereo Covox in LPT2      (stereo)"},
    {Part::IrqPrompt, "Válaszd ki a SoundBlastered IRQ számát (1..7):"},
    {Part::RatePrompt, "Most válaszd ki a keverési sebességet:"},
    {Part::RatePrompt, "1.  4000 Hz"},
    {Part::RatePrompt, "2. 10000 Hz"},
    {Part::RatePrompt, "3. 16000 Hz"},
    {Part::RatePrompt, "4. 20000 Hz"},
    {Part::RatePrompt, "5. 24000 Hz"},
    {Part::RatePrompt, "6. 28000 Hz"},
    {Part::RatePrompt, "7. 32000 Hz"},
    {Part::RatePrompt, "8. 36000 Hz"},
    {Part::RatePrompt, "9. 40000 Hz"},
    {Part::NoVgaMessage, ""},
    {Part::NoVgaMessage, "Hová rejtetted el a VGA kártyád? Nem találom!!!"},
    {Part::NoVgaMessage, "Használd a karakteres olvasót:  QZREADER.EXE"},
};

// The screen's bytes as the characters they show, a line each; every line must end in CR LF.
std::vector<std::string> shown_lines(const std::string& printed) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < printed.size(); ++i) {
        if (printed.compare(i, 2, "\r\n") == 0) {
            lines.emplace_back();
            ++i;
        } else {
            utf8::append(lines.back(), cp437::to_unicode(uint8_t(printed[i])));
        }
    }
    EXPECT_EQ(lines.back(), "") << "the last line has no CR LF";
    lines.pop_back();
    return lines;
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

TEST(SetupDialogue, PrintsEveryLineByteForByte) {
    ASSERT_EQ(std::size(dialogue_lines), 31u);
    const struct {
        std::vector<uint16_t> keys;
        std::vector<Part> texts;
    } runs[] = {
        {{'1', '9'}, {Part::SetupText, Part::RatePrompt, Part::NoVgaMessage}},
        {{'3', '5', '9'}, {Part::SetupText, Part::IrqPrompt, Part::RatePrompt, Part::NoVgaMessage}},
        {{'6', '7', '1'}, {Part::SetupText, Part::IrqPrompt, Part::RatePrompt, Part::NoVgaMessage}},
        {{'4', '2'}, {Part::SetupText, Part::RatePrompt, Part::NoVgaMessage}},
    };
    for (const auto& run : runs) {
        std::vector<std::string> want;
        for (Part t : run.texts)
            for (const auto& l : dialogue_lines)
                if (l.text == t) want.push_back(l.line);
        EXPECT_EQ(shown_lines(answer(run.keys).text), want) << "device " << char(run.keys[0]);
    }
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
