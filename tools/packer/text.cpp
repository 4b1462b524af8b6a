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

std::vector<uint8_t> convert_text(std::string_view text, std::string_view file, Faults& faults,
                                  int first_line) {
    std::vector<uint8_t> out;
    out.reserve(text.size() + text.size() / 16);
    size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    int line = first_line, column = 1;
    bool reported_bad_bytes = false;  // once a line is enough for a file in the wrong encoding
    while (pos < text.size()) {
        const size_t at = pos;
        const std::optional<char32_t> c = utf8::decode(text, pos);
        if (!c) {
            if (!reported_bad_bytes)
                faults.at(file, line,
                          cat("invalid UTF-8 (byte ", hex_byte(uint8_t(text[at])), ")"));
            reported_bad_bytes = true;
            ++column;
            continue;
        }
        if (*c == '\n' || (*c == '\r' && pos < text.size() && text[pos] == '\n')) {
            if (*c == '\r') ++pos;
            out.push_back(0x0D);
            out.push_back(0x0A);
            ++line;
            column = 1;
            reported_bad_bytes = false;
            continue;
        }
        if (const std::optional<uint8_t> b = cp437::from_unicode(*c))
            out.push_back(*b);
        else
            faults.at(file, line, column, no_place_message(*c));
        ++column;
    }
    return out;
}

std::vector<uint8_t> load_article(std::string_view bytes, std::string_view file,
                                  std::string_view where, Faults& faults) {
    std::vector<uint8_t> text = is_cp437_file(file)
                                    ? std::vector<uint8_t>(bytes.begin(), bytes.end())
                                    : convert_text(bytes, file, faults);
    if (text.empty()) {
        faults.in(where, cat(file, ": the article is empty"));
        return text;
    }
    if (text.size() > article_max_bytes) {
        faults.at(file, line_of(text, article_max_bytes),
                  cat("the article passes ", article_max_bytes, " bytes on this line (",
                      text.size(), " bytes in all)"));
    }
    size_t line_ends = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0x0D && ++line_ends == article_max_line_ends + 1) {
            faults.at(file, line_of(text, i),
                      cat("line end number ", line_ends, "; an article has at most ",
                          article_max_line_ends, " (this one has ",
                          std::count(text.begin(), text.end(), uint8_t(0x0D)), ")"));
        }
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
