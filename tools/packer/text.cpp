#include "packer/text.h"

#include <algorithm>
#include <cstdio>

#include "codec/cp437.h"
#include "codec/utf8.h"

namespace packer {

namespace {

// Counts the line a byte of a converted text stands on; LF ends every line in both forms.
int line_of(const std::vector<uint8_t>& text, size_t index) {
    return 1 + int(std::count(text.begin(), text.begin() + long(index), uint8_t(0x0A)));
}

}  // namespace

std::string hex_byte(uint8_t b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02Xh", b);
    return buf;
}

std::string no_place_message(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    const bool combining = c >= 0x300 && c <= 0x36F;
    std::string message = code;
    if (c >= 0xA0 && !combining) {
        message += " '";
        utf8::append(message, c);
        message += '\'';
    }
    message += " has no place in code page 437";
    // Text saved decomposed (a letter followed by its accent) shows up as a lone mark.
    if (combining) message += " (a combining accent: write the accented letter as one character)";
    return message;
}

bool is_cp437_file(std::string_view path) {
    return path.ends_with(".437");
}

namespace {

// The bytes the article reader acts on instead of drawing them.
constexpr uint8_t nul = 0x00, lf = 0x0A, cr = 0x0D, end_of_file = 0x1A, end_of_text = '$';
constexpr size_t lines_per_page = 20;

bool reader_acts_on(uint8_t b) {
    return b == nul || b == lf || b == cr || b == end_of_file || b == end_of_text;
}

// "U+2192 '→'", or a name for the controls, which show nothing.
std::string character_name(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    std::string name = code;
    if (c == 0x00) return name + " (NUL)";
    if (c == 0x0D) return name + " (CR without LF)";
    if (c == 0x1A) return name + " (the end-of-file mark)";
    name += " '";
    utf8::append(name, c);
    return name + '\'';
}

// What the reader would make of character c as byte b.
std::string reader_byte_message(char32_t c, uint8_t b) {
    const std::string becomes = cat(character_name(c), " would become ", hex_byte(b));
    switch (b) {
        case end_of_file:
            return cat(becomes,
                       ", the end-of-file mark: the page would end here, and this line and the "
                       "rest of the page would not show",
                       c == 0x1A ? " (1Ah is allowed only as the very last character, after the "
                                   "last line end)"
                                 : "");
        case cr:
            return cat(becomes,
                       ", a line end: the line would break here and the character after it would "
                       "be lost");
        case nul:
            return cat(becomes,
                       ", which ends a line: the line would break here, the character after it "
                       "would be lost, and a full page would lose its last line");
        case end_of_text:
            return cat(becomes,
                       ", the reader's end of text: the article would end here, and this line and "
                       "everything after it would not show");
        default:
            return cat(becomes,
                       ", a line feed: the reader skips that byte after every line end, so only "
                       "line ends may make it");
    }
}

bool ends_with_line_end(const std::vector<uint8_t>& text) {
    return text.size() >= 2 && text[text.size() - 2] == cr && text.back() == lf;
}

std::vector<uint8_t> convert(std::string_view text, std::string_view file, Faults& faults,
                             int first_line, bool article) {
    std::vector<uint8_t> out;
    out.reserve(text.size() + text.size() / 16 + 2);
    size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    int line = first_line, column = 1;
    bool reported_bad_bytes = false;  // once a line is enough for a file in the wrong encoding
    // A file of another kind named as text would fill the terminal: the first faults, then
    // how many more.
    constexpr int faults_listed = 20;
    int fault_count = 0;
    const auto fault = [&](int column_or_0, auto&& message) {
        if (++fault_count > faults_listed) return;
        if (column_or_0)
            faults.at(file, line, column_or_0, message());
        else
            faults.at(file, line, message());
    };
    while (pos < text.size()) {
        const size_t at = pos;
        const std::optional<char32_t> c = utf8::decode(text, pos);
        if (!c) {
            if (!reported_bad_bytes)
                fault(0, [&] {
                    return cat("invalid UTF-8 (byte ", hex_byte(uint8_t(text[at])), ")");
                });
            reported_bad_bytes = true;
            ++column;
            continue;
        }
        if (*c == '\n' || (*c == '\r' && pos < text.size() && text[pos] == '\n')) {
            if (*c == '\r') ++pos;
            out.push_back(cr);
            out.push_back(lf);
            ++line;
            column = 1;
            reported_bad_bytes = false;
            continue;
        }
        const std::optional<uint8_t> b = cp437::from_unicode(*c);
        if (!b) {
            fault(column, [&] { return no_place_message(*c); });
        } else if (article && reader_acts_on(*b) &&
                   !(*c == 0x1A && pos == text.size() && ends_with_line_end(out))) {
            // The end-of-file mark after the last line end hides nothing: the reader stops
            // drawing there, where the text ends anyway.
            fault(column, [&] { return reader_byte_message(*c, *b); });
        } else {
            out.push_back(*b);
        }
        ++column;
    }
    if (fault_count > faults_listed)
        faults.in(file, cat("and ", fault_count - faults_listed, " more faults like these"));
    // The reader draws a line only when its line end comes.
    if (article && !out.empty() && !ends_with_line_end(out) && out.back() != end_of_file) {
        out.push_back(cr);
        out.push_back(lf);
    }
    return out;
}

// The number of the last page when the reader would show nothing on it: its pagination counts
// CRs up to the '$' (20 a page) and starts each page after its predecessor's last CR LF; a page
// whose first line ends at a '$' or 1Ah draws nothing.
std::optional<size_t> empty_last_page(const std::vector<uint8_t>& text) {
    const auto at = [&](size_t i) { return i < text.size() ? text[i] : end_of_text; };
    size_t lines = 0, pages = 1, last_start = 0;
    for (size_t i = 0; at(i) != end_of_text; ++i) {
        if (text[i] != cr || ++lines < lines_per_page) continue;
        lines = 0;
        ++pages;
        last_start = at(i + 1) == end_of_text ? i + 1 : i + 2;  // never past the '$'
    }
    if (pages == 1) return std::nullopt;
    size_t q = last_start;
    while (at(q) != cr && at(q) != nul && at(q) != end_of_text && at(q) != end_of_file) ++q;
    if (at(q) == cr || at(q) == nul) return std::nullopt;
    return pages;
}

}  // namespace

std::vector<uint8_t> convert_text(std::string_view text, std::string_view file, Faults& faults,
                                  int first_line) {
    return convert(text, file, faults, first_line, false);
}

std::vector<uint8_t> convert_article(std::string_view text, std::string_view file, Faults& faults) {
    return convert(text, file, faults, 1, true);
}

std::vector<uint8_t> load_article(std::string_view bytes, std::string_view file,
                                  std::string_view where, Faults& faults) {
    const bool raw = is_cp437_file(file);
    const size_t faults_before = faults.messages.size();
    std::vector<uint8_t> text = raw ? std::vector<uint8_t>(bytes.begin(), bytes.end())
                                    : convert_article(bytes, file, faults);
    if (text.empty()) {
        // Emptied by refused characters is fault enough.
        if (faults.messages.size() == faults_before)
            faults.in(where, cat(file, ": the article is empty"));
        return text;
    }
    if (raw && std::find(text.begin(), text.end(), cr) == text.end() &&
        std::find(text.begin(), text.end(), lf) != text.end()) {
        faults.at(file, 1,
                  "the lines end in LF without CR: the reader ends a line only at a CR, so the "
                  "page would show nothing (save the file with CR LF line ends)");
    }
    if (text.size() > article_max_bytes) {
        faults.at(file, line_of(text, article_max_bytes),
                  cat("the article passes ", article_max_bytes, " bytes on this line (",
                      text.size(), " bytes in all)"));
    }
    size_t line_ends = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == cr && ++line_ends == article_max_line_ends + 1) {
            faults.at(file, line_of(text, i),
                      cat("line end number ", line_ends, "; an article has at most ",
                          article_max_line_ends, " (this one has ",
                          std::count(text.begin(), text.end(), cr), ")"));
        }
    }
    if (const std::optional<size_t> page = empty_last_page(text)) {
        const size_t full = *page - 1;
        faults.warn(file, cat("the last page, page ", *page, ", would be empty: the ",
                              full * lines_per_page, " lines before it fill ", full,
                              full == 1 ? " page" : " pages", " exactly (add a line or drop one)"));
    }
    return text;
}

std::optional<CreditsBox> load_credits(std::string_view bytes, std::string_view file,
                                       Faults& faults) {
    // Lines end in LF or CR LF; a line end after the last line makes no further line.
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (line.ends_with('\r') && end < bytes.size()) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }

    const size_t faults_before = faults.messages.size();
    const bool raw = is_cp437_file(file);
    CreditsBox box{};
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        if (number > credits_lines) {
            faults.at(file, number,
                      cat("line ", number, " is one too many; the credits hold exactly ",
                          credits_lines, " lines"));
            break;
        }
        const size_t line_faults = faults.messages.size();
        const std::vector<uint8_t> text =
            raw ? std::vector<uint8_t>(lines[i].begin(), lines[i].end())
                : convert_text(lines[i], file, faults, number);
        // A character without a place is fault enough; the count would only repeat it.
        if (faults.messages.size() != line_faults) continue;
        if (std::find(text.begin(), text.end(), uint8_t(0)) != text.end()) {
            faults.at(file, number, "a NUL character would end the line early");
        }
        if (text.size() != size_t(credits_width)) {
            faults.at(file, number,
                      cat("line has ", text.size(), " characters; exactly ", credits_width));
            continue;
        }
        std::copy(text.begin(), text.end(), box[i].begin());
    }
    if (lines.size() < size_t(credits_lines)) {
        faults.at(file, std::max<int>(1, int(lines.size())),
                  cat("the credits end after ", lines.size(), " lines; exactly ", credits_lines));
    }
    if (faults.messages.size() != faults_before) return std::nullopt;
    return box;
}

}  // namespace packer
