#include "packer/manifest.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "codec/cp437.h"
#include "codec/utf8.h"
#include "packer/text.h"

namespace packer {

namespace {

// Stands for bytes that are no UTF-8, so that the rest of the line can still be read.
constexpr char32_t replacement = 0xFFFD;

bool blank(char32_t c) {
    return c == ' ' || c == '\t';
}

// One manifest line, decoded, with a cursor; columns count characters from 1.
struct Line {
    std::u32string text;
    size_t pos = 0;
    int number = 0;
    bool had_bad_bytes = false;  // reported once; the rest of the line is still read

    void skip_blanks() {
        while (pos < text.size() && blank(text[pos])) ++pos;
    }
    bool at_end() const { return pos >= text.size(); }
    int column() const { return int(pos) + 1; }
    std::u32string_view word() {
        const size_t start = pos;
        while (pos < text.size() && !blank(text[pos])) ++pos;
        return std::u32string_view(text).substr(start, pos - start);
    }
};

struct Parser {
    Manifest manifest;
    Faults& faults;
    // A title's characters, each with its column; one buffer for every title.
    struct Char {
        char32_t c;
        int column;
    };
    std::vector<Char> chars;

    void fault(const Line& l, std::string_view message) {
        faults.at(manifest.file, l.number, message);
    }

    // Whatever is left on the line is a fault.
    void expect_end(Line& l, std::string_view after) {
        l.skip_blanks();
        if (!l.at_end()) {
            const int column = l.column();
            faults.at(manifest.file, l.number, column,
                      cat("unexpected '", utf8::from_utf32(l.word()), "' after ", after));
        }
    }

    void file_statement(Line& l, std::string_view keyword, FileStatement& slot) {
        l.skip_blanks();
        const std::u32string_view path = l.word();
        if (path.empty()) return fault(l, cat(keyword, " needs a path"));
        expect_end(l, "the path (paths contain no spaces)");
        if (slot.line != 0)
            return fault(l, cat("a second ", keyword, " line (the first is line ", slot.line, ")"));
        slot = {l.number, utf8::from_utf32(path)};
    }

    // A title in double quotes with \" and \\ as its only escapes, converted to code page 437.
    // Nothing when the quotes are broken; faults in the characters are reported, not fatal.
    std::optional<std::vector<uint8_t>> title(Line& l, std::string_view keyword) {
        l.skip_blanks();
        if (l.at_end() || l.text[l.pos] != '"') {
            fault(l, cat(keyword, " needs a title in double quotes"));
            return std::nullopt;
        }
        const size_t open = l.pos++;
        chars.clear();
        bool closed = false;
        while (!l.at_end()) {
            char32_t c = l.text[l.pos];
            const int column = l.column();
            ++l.pos;
            if (c == '"') {
                closed = true;
                break;
            }
            if (c == '\\') {
                if (l.at_end() || (l.text[l.pos] != '"' && l.text[l.pos] != '\\')) {
                    faults.at(manifest.file, l.number, column,
                              "a backslash in a title must be \\\" or \\\\");
                    continue;
                }
                c = l.text[l.pos++];
            }
            chars.push_back({c, column});
        }
        if (!closed) {
            fault(l, "the title has no closing quote");
            return std::nullopt;
        }
        std::vector<uint8_t> bytes;
        bytes.reserve(chars.size());
        for (const Char& ch : chars) {
            const std::optional<uint8_t> b = cp437::from_unicode(ch.c);
            if (!b) {
                if (ch.c != replacement || !l.had_bad_bytes)
                    faults.at(manifest.file, l.number, ch.column, no_place_message(ch.c));
            } else if (*b == 0) {
                faults.at(manifest.file, l.number, ch.column,
                          "a NUL character would end the title");
            } else {
                bytes.push_back(*b);
            }
        }
        if (chars.empty()) {
            fault(l, "the title is empty; a blank line has the title \" \"");
        } else if (chars.size() > title_max_chars) {
            const std::string written =
                utf8::from_utf32(std::u32string_view(l.text).substr(open, l.pos - open));
            fault(l, cat("title ", written, " has ", chars.size(), " characters; at most ",
                         title_max_chars));
        }
        return bytes;
    }

    void add_entry(const Line& l, Entry entry) {
        if (manifest.sections.empty()) return fault(l, "an entry before the first section line");
        manifest.sections.back().entries.push_back(std::move(entry));
    }

    void entry(Line& l, std::string_view keyword, EntryKind kind) {
        Entry e{l.number, kind, {}, {}};
        if (kind != EntryKind::Empty) {
            std::optional<std::vector<uint8_t>> t = title(l, keyword);
            // The line is unreadable past a broken title, but it still takes its place in the
            // section so that the count stays right.
            if (!t) return add_entry(l, Entry{l.number, EntryKind::Empty, {}, {}});
            e.title = std::move(*t);
        }
        if (kind == EntryKind::Article || kind == EntryKind::Picture) {
            l.skip_blanks();
            e.path = utf8::from_utf32(l.word());
            if (e.path.empty()) {
                fault(l, cat(keyword, " needs a path after the title"));
                e.kind = EntryKind::Empty;
            }
            expect_end(l, "the path (paths contain no spaces)");
        } else {
            expect_end(l, kind == EntryKind::Empty ? "empty" : "the title");
        }
        add_entry(l, std::move(e));
    }

    void statement(Line& l) {
        l.skip_blanks();
        if (l.at_end() || l.text[l.pos] == '#') return;
        const int column = l.column();
        static constexpr std::pair<std::string_view, FileStatement Manifest::*> files[] = {
            {"background", &Manifest::background},
            {"opening", &Manifest::opening},
            {"credits", &Manifest::credits},
            {"module", &Manifest::module}};
        static constexpr std::pair<std::string_view, EntryKind> entries[] = {
            {"text", EntryKind::Text},
            {"article", EntryKind::Article},
            {"picture", EntryKind::Picture},
            {"inert", EntryKind::Inert},
            {"empty", EntryKind::Empty}};
        // Matched as it stands, before anything is converted: nearly every line is one of them.
        const std::u32string_view word = l.word();
        const auto is = [&](std::string_view keyword) {
            return std::equal(word.begin(), word.end(), keyword.begin(), keyword.end(),
                              [](char32_t a, char b) { return a == char32_t(b); });
        };
        for (const auto& [keyword, slot] : files)
            if (is(keyword)) return file_statement(l, keyword, manifest.*slot);
        if (is("section")) {
            expect_end(l, "section");
            manifest.sections.push_back({l.number, {}});
            manifest.sections.back().entries.reserve(entries_per_section);
            if (manifest.sections.size() == sections_per_issue + 1)
                fault(l, cat("a section too many; an issue has exactly ", sections_per_issue));
            return;
        }
        for (const auto& [keyword, kind] : entries)
            if (is(keyword)) return entry(l, keyword, kind);

        const std::string keyword = utf8::from_utf32(word);
        std::string lower = keyword;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        const auto among = [&](const auto& keywords) {
            return std::any_of(std::begin(keywords), std::end(keywords),
                               [&](const auto& k) { return k.first == lower; });
        };
        const bool file_or_section = among(files) || lower == "section";
        const bool entry = among(entries);
        faults.at(manifest.file, l.number, column,
                  cat("unknown keyword '", keyword, "'",
                      file_or_section || entry ? " (keywords are lower case)" : ""));
        // Most likely a misspelt entry: it keeps its place so that the count stays right.
        if (!file_or_section && !manifest.sections.empty())
            manifest.sections.back().entries.push_back({l.number, EntryKind::Empty, {}, {}});
    }

    void check_layout() {
        const std::string& file = manifest.file;
        for (const Section& s : manifest.sections) {
            if (s.entries.size() != size_t(entries_per_section))
                faults.at(file, s.line,
                          cat("this section has ", s.entries.size(), " entries; exactly ",
                              entries_per_section));
        }
        if (manifest.sections.size() < size_t(sections_per_issue))
            faults.at(file, manifest.last_line,
                      cat("at the end: the manifest has ", manifest.sections.size(),
                          " sections; exactly ", sections_per_issue));
        const auto required = [&](const FileStatement& s, std::string_view keyword) {
            if (s.line == 0)
                faults.at(file, manifest.last_line,
                          cat("at the end: no ", keyword, " line; one is required"));
        };
        required(manifest.background, "background");
        required(manifest.opening, "opening");
        required(manifest.credits, "credits");
    }
};

}  // namespace

Manifest parse_manifest(std::string_view text, std::string_view file, Faults& faults) {
    Parser p{{}, faults, {}};
    p.manifest.file = file;
    int number = 0;
    Line line;  // one buffer for every line
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (raw.ends_with('\r')) raw.remove_suffix(1);

        line.text.resize(raw.size());  // a character is at least a byte
        line.pos = 0;
        line.number = number;
        line.had_bad_bytes = false;
        size_t length = 0;
        for (size_t pos = 0; pos < raw.size();) {
            if (uint8_t(raw[pos]) < 0x80) {
                line.text[length++] = char32_t(raw[pos++]);
                continue;
            }
            const size_t at = pos;
            if (std::optional<char32_t> c = utf8::decode(raw, pos)) {
                line.text[length++] = *c;
                continue;
            }
            if (!line.had_bad_bytes)
                faults.at(file, number,
                          cat("invalid UTF-8 (byte ", hex_byte(uint8_t(raw[at])), ")"));
            line.had_bad_bytes = true;
            line.text[length++] = replacement;
        }
        line.text.resize(length);
        p.statement(line);
    }
    p.manifest.last_line = std::max(number, 1);
    p.check_layout();
    return std::move(p.manifest);
}

}  // namespace packer
