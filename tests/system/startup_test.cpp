// The set-up dialogue: its texts and the rules of its answers.
#include "control/startup.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "codec/cp437.h"
#include "codec/utf8.h"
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
