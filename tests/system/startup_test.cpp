// The set-up dialogue: its texts and the rules of its answers.
#include <gtest/gtest.h>

#include <cstring>

#include "control/startup.h"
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

std::string dollar_text(const char* s) { return std::string(s, std::strchr(s, '$')); }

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
    EXPECT_EQ(plain.text, dollar_text(setup_text) + dollar_text(rate_prompt) + dollar_text(no_vga_message));
    Answers blaster = answer({'3', '5', '9'});
    EXPECT_EQ(blaster.text, dollar_text(setup_text) + dollar_text(irq_prompt) + dollar_text(rate_prompt) +
                                dollar_text(no_vga_message));
    // A few lines exactly as the original printed them, in code page 437.
    EXPECT_NE(plain.text.find("\r\n * GLIMMERWICK #13 SETUP *\r\n\r\n"), std::string::npos);
    EXPECT_NE(plain.text.find("FIGYELEM! A NYIT\xA2K\x90P MEGJELEN\x90S\x90IG KB. 10 M\x8FSODPERC TELLIK EL!!!\r\n"),
              std::string::npos);
    EXPECT_NE(plain.text.find("Na milyen csipog\xA2" "d van? V\xA0lassz \x82rtelemszer\x96" "en:\r\n"),
              std::string::npos);
    EXPECT_NE(plain.text.find("4. Speaker (alias PC-hangsz\xA2r\xA2)\r\n5. Covox in LPT1 and LPT2    (stereo)\r\n"),
              std::string::npos);
    EXPECT_NE(plain.text.find("Most v\xA0laszd ki a kever\x82si sebess\x82get:\r\n1.  4000 Hz\r\n"), std::string::npos);
    EXPECT_NE(blaster.text.find("V\xA0laszd ki a SoundBlastered IRQ sz\xA0m\xA0t (1..7):\r\n"), std::string::npos);
    EXPECT_NE(plain.text.find("\r\nHov\xA0 rejtetted el a VGA k\xA0rty\xA0" "d? Nem tal\xA0lom!!!\r\n"
                              "Haszn\xA0ld a karakteres olvas\xA2t:  QZREADER.EXE\r\n"),
              std::string::npos);
}
