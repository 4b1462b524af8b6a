// The packer's text stage on any bytes: an article and the credits, each read both as UTF-8
// (a .txt file) and byte for byte (a .437 file). Every fault names its file; what passes is
// what the reader can take: a UTF-8 article comes out with every character as one byte, line
// ends as CR LF and no other byte the reader acts on; any article fits the reader's buffer
// and line count; the credits are 20 lines of 60 characters without a NUL.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/utf8.h"
#include "packer/text.h"

namespace {

constexpr std::string_view where = "issue/manifest.txt:7";

bool names(const packer::Faults& faults, std::string_view file) {
    for (const std::string& m : faults.messages)
        if (!m.starts_with(file) && !m.starts_with(std::string(where) + ": " + std::string(file)))
            return false;
    for (const std::string& w : faults.warnings)
        if (!w.starts_with(file)) return false;
    return true;
}

void check_fits_the_reader(const std::vector<uint8_t>& text) {
    if (text.empty() || text.size() > packer::article_max_bytes ||
        size_t(std::count(text.begin(), text.end(), uint8_t(0x0D))) > packer::article_max_line_ends)
        __builtin_trap();
}

void check_utf8_article(std::string_view input, const std::vector<uint8_t>& text) {
    check_fits_the_reader(text);
    if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
    const std::optional<std::u32string> chars = utf8::to_utf32(input);
    if (!chars) __builtin_trap();  // invalid UTF-8 is a fault
    // One byte a character, CR LF a line end: the characters other than line ends, in bytes.
    size_t drawn = 0;
    for (char32_t c : *chars) drawn += c != '\n' && c != '\r';
    size_t line_end_bytes = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = text[i];
        const bool eof_at_end = b == 0x1A && i == n - 1;
        if (b == 0 || b == '$' || (b == 0x1A && !eof_at_end)) __builtin_trap();
        if (b == 0x0D && (i + 1 == n || text[i + 1] != 0x0A)) __builtin_trap();
        if (b == 0x0A && (i == 0 || text[i - 1] != 0x0D)) __builtin_trap();
        line_end_bytes += b == 0x0D || b == 0x0A;
    }
    if (n - line_end_bytes != drawn) __builtin_trap();
    // The last line has its line end: the reader draws a line only when it comes.
    const size_t last = text.back() == 0x1A ? n - 1 : n;
    if (last < 2 || text[last - 2] != 0x0D || text[last - 1] != 0x0A) __builtin_trap();
}

void check_credits(std::string_view input, std::string_view file) {
    packer::Faults faults;
    const std::optional<packer::CreditsBox> box = packer::load_credits(input, file, faults);
    if (!names(faults, file) || box.has_value() != faults.empty()) __builtin_trap();
    if (!box) return;
    for (const auto& line : *box)
        for (size_t i = 0; i < size_t(packer::credits_width); ++i)
            if (line[i] == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    {
        packer::Faults faults;
        const std::vector<uint8_t> text = packer::load_article(input, "a.txt", where, faults);
        if (!names(faults, "a.txt")) __builtin_trap();
        if (faults.empty()) check_utf8_article(input, text);
    }
    {
        packer::Faults faults;
        const std::vector<uint8_t> text = packer::load_article(input, "a.437", where, faults);
        if (!names(faults, "a.437")) __builtin_trap();
        if (faults.empty()) {
            check_fits_the_reader(text);
            if (!std::equal(text.begin(), text.end(), data, data + size)) __builtin_trap();
        }
    }
    check_credits(input, "c.txt");
    check_credits(input, "c.437");
    return 0;
}
