// The issue's manifest: which files make the issue and the five sections of the menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packer/faults.h"

namespace packer {

constexpr int sections_per_issue = 5;
constexpr int entries_per_section = 36;
constexpr size_t title_max_chars = 31;

enum class EntryKind { Text, Article, Picture, Inert, Empty };

struct Entry {
    int line = 0;
    EntryKind kind = EntryKind::Empty;
    std::vector<uint8_t> title;  // code page 437
    std::string path;            // articles and pictures only
};

struct Section {
    int line = 0;
    std::vector<Entry> entries;
};

// A statement naming one file; line 0 when the manifest has none.
struct FileStatement {
    int line = 0;
    std::string path;
};

struct Manifest {
    std::string file;   // the manifest's own path, for messages
    int last_line = 1;  // where faults about the whole manifest point
    FileStatement background, opening, credits, module;
    std::vector<Section> sections;
};

// Reads every statement, converts the titles and checks the layout (five sections of 36
// entries, the required files named once). Faults name the manifest line.
Manifest parse_manifest(std::string_view text, std::string_view file, Faults& faults);

}  // namespace packer
