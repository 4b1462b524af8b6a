// An issue folder read, checked and packed, all in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "data/builtin.h"
#include "packer/faults.h"
#include "packer/store.h"
#include "packer/text.h"

namespace packer {

struct Issue {
    Table table{};
    std::vector<uint8_t> store;
    uint32_t opening_offset = 0;
    std::vector<StreamCheck> checks;
    CreditsBox credits{};
    std::vector<uint8_t> background;  // resolution fields set
    Palette palette{};                // the background's palette shifted right by 2
    std::optional<std::vector<uint8_t>> module;
};

// Reads issue_dir/manifest.txt and every file it names (relative paths in the issue folder
// first, then in each search folder), checks them all and packs the store. Nothing when any
// fault was found; the faults then list every one of them.
std::optional<Issue> build_issue(const std::filesystem::path& issue_dir,
                                 const std::vector<std::filesystem::path>& search, Faults& faults);

}  // namespace packer
