// The one UTF-8 and code page 437 codec: strict decoding, the code page both ways, and the
// look-alikes of the Hungarian letters the code page lacks.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codec/cp437.h"
#include "codec/utf8.h"

namespace {

struct Decoded {
    const char* name;
    std::string bytes;
    std::optional<char32_t> character;  // nothing: malformed
    size_t next;                        // where decoding goes on
};

TEST(Utf8, DecodesWellFormedSequencesAndRefusesEveryMalformedOne) {
    const Decoded cases[] = {
        {"ASCII", "A", U'A', 1},
        {"NUL", std::string(1, '\0'), U'\0', 1},
        {"two bytes", "\xC3\xA9", U'é', 2},
        {"lowest two-byte", "\xC2\x80", 0x80, 2},
        {"three bytes", "\xE2\x95\x90", U'═', 3},
        {"lowest three-byte", "\xE0\xA0\x80", 0x800, 3},
        {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
        {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"highest", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"overlong NUL", "\xC0\x80", std::nullopt, 1},
        {"overlong two-byte", "\xC1\xBF", std::nullopt, 1},
        {"overlong three-byte", "\xE0\x9F\xBF", std::nullopt, 1},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", std::nullopt, 1},
        {"high surrogate", "\xED\xA0\x80", std::nullopt, 1},
        {"low surrogate", "\xED\xBF\xBF", std::nullopt, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 1},
        {"lead F5h", "\xF5\x80\x80\x80", std::nullopt, 1},
        {"lead FFh", "\xFF", std::nullopt, 1},
        {"lone continuation",
         "\x80"
         "A",
         std::nullopt, 1},
        {"cut two-byte", "\xC3", std::nullopt, 1},
        {"cut three-byte", "\xE2\x95", std::nullopt, 1},
        {"broken by ASCII",
         "\xE2"
         "AB",
         std::nullopt, 1},
        {"broken third byte",
         "\xE2\x95"
         "A",
         std::nullopt, 1},
    };
    for (const Decoded& c : cases) {
        SCOPED_TRACE(c.name);
        size_t pos = 0;
        EXPECT_EQ(utf8::decode(c.bytes, pos), c.character);
        EXPECT_EQ(pos, c.next);
    }
    // No sequence starts with these, so a reader need not wait for more bytes after them.
    for (uint8_t lead : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xFF}) {
        EXPECT_EQ(utf8::sequence_length(lead), 0u) << unsigned(lead);
    }
}

TEST(Utf8, EncodesEveryLengthAndReadsItBack) {
    for (char32_t c :
         {U'\0', U'A', char32_t(0x7F), char32_t(0x80), U'ő', char32_t(0x7FF), char32_t(0x800), U'═',
          char32_t(0xFFFF), char32_t(0x10000), char32_t(0x10FFFF)}) {
        std::string bytes;
        utf8::append(bytes, c);
        size_t pos = 0;
        EXPECT_EQ(utf8::decode(bytes, pos), c) << std::hex << unsigned(c);
        EXPECT_EQ(pos, bytes.size());
        EXPECT_EQ(utf8::sequence_length(uint8_t(bytes[0])), bytes.size());
    }
    EXPECT_EQ(utf8::to_utf32("Hírek ═"), U"Hírek ═");
    EXPECT_EQ(utf8::from_utf32(U"Hírek ═"), "Hírek ═");
    EXPECT_EQ(utf8::to_utf32("ok \xC0\x80"), std::nullopt);
}

TEST(Cp437, EveryByteComesBackFromTheCharacterItShows) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(cp437::from_unicode(cp437::to_unicode(uint8_t(b))), uint8_t(b)) << b;
    }
    // The controls keep their own bytes beside the symbols that stand for them.
    for (int b = 0; b < 0x20; ++b) EXPECT_EQ(cp437::from_unicode(char32_t(b)), uint8_t(b));
    EXPECT_EQ(cp437::from_unicode(0x7F), 0x7F);
    EXPECT_EQ(cp437::to_unicode(0x0D), U'♪');
    EXPECT_EQ(cp437::to_unicode(0x7F), U'⌂');
    EXPECT_EQ(cp437::to_unicode(0xFF), char32_t(0xA0));
}

TEST(Cp437, HungarianLettersTakeTheLookAlikesTheMagazineAlwaysUsed) {
    const struct {
        char32_t letter;
        uint8_t byte;
    } cases[] = {
        {U'ő', 0x93},
        {U'ű', 0x96},
        {U'Á', 0x8F},
        {U'Í', 0xA1},
        {U'Ó', 0xA2},
        {U'Ú', 0xA3},
        {U'Ő', 0x99},
        {U'Ű', 0x9A},
        // The rest of the alphabet is the code page's own.
        {U'á', 0xA0},
        {U'é', 0x82},
        {U'É', 0x90},
        {U'í', 0xA1},
        {U'ó', 0xA2},
        {U'ö', 0x94},
        {U'Ö', 0x99},
        {U'ú', 0xA3},
        {U'ü', 0x81},
        {U'Ü', 0x9A},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437::from_unicode(c.letter), c.byte) << unsigned(c.letter);
    }
    for (char32_t none : {U'„', U'”', U'’', U'–', U'—', U'…', U'€', char32_t(0x301)}) {
        EXPECT_EQ(cp437::from_unicode(none), std::nullopt) << unsigned(none);
    }
}

TEST(Cp437, ReadsUtf8TextCharacterByCharacter) {
    const std::string text =
        "ő\xC0\x80\xE2\x80\x9E"
        "A";
    size_t pos = 0;
    EXPECT_EQ(cp437::from_utf8(text, pos), 0x93);
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(cp437::from_utf8(text, pos), std::nullopt);  // overlong: one byte further
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(cp437::from_utf8(text, pos), std::nullopt);  // the second byte of it
    EXPECT_EQ(cp437::from_utf8(text, pos), std::nullopt);  // „ has no place
    EXPECT_EQ(pos, 7u);
    EXPECT_EQ(cp437::from_utf8(text, pos), 'A');
}

}  // namespace
