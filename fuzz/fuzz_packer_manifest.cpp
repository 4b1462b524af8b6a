// The packer's manifest stage on any text: every fault names the manifest and a line of it,
// and a manifest without faults has the layout the packer builds on (five sections of 36
// entries, the three required files, titles of 1-31 characters with no NUL, a path for every
// article and picture).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packer/manifest.h"

namespace {

constexpr std::string_view file = "issue/manifest.txt";

// "issue/manifest.txt:LINE: ..." or "issue/manifest.txt:LINE:COLUMN: ...", LINE in the text.
bool names_a_line(const std::string& message, int last_line) {
    if (!message.starts_with(file) || message.size() <= file.size() || message[file.size()] != ':')
        return false;
    size_t at = file.size() + 1;
    int line = 0;
    for (; at < message.size() && message[at] >= '0' && message[at] <= '9'; ++at)
        line = line * 10 + (message[at] - '0');
    return line >= 1 && line <= last_line && at < message.size() && message[at] == ':';
}

bool is_path(const std::string& path) {
    return !path.empty() && path.find_first_of(" \t") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    packer::Faults faults;
    const packer::Manifest m = packer::parse_manifest(text, file, faults);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (m.last_line < 1 || m.last_line > lines) __builtin_trap();
    for (const std::string& message : faults.messages)
        if (!names_a_line(message, m.last_line)) __builtin_trap();
    if (!faults.empty()) return 0;

    if (m.sections.size() != size_t(packer::sections_per_issue)) __builtin_trap();
    for (const packer::FileStatement* s : {&m.background, &m.opening, &m.credits})
        if (s->line < 1 || !is_path(s->path)) __builtin_trap();
    for (const packer::Section& section : m.sections) {
        if (section.entries.size() != size_t(packer::entries_per_section)) __builtin_trap();
        for (const packer::Entry& e : section.entries) {
            if (e.kind == packer::EntryKind::Empty) continue;
            if (e.title.empty() || e.title.size() > packer::title_max_chars) __builtin_trap();
            for (uint8_t b : e.title)
                if (b == 0) __builtin_trap();
            const bool has_file =
                e.kind == packer::EntryKind::Article || e.kind == packer::EntryKind::Picture;
            if (has_file != is_path(e.path)) __builtin_trap();
        }
    }
    return 0;
}
