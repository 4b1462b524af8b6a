// The content store: each article and picture imploded by itself, one stream after another,
// and the section table that points into it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/builtin.h"
#include "packer/manifest.h"

namespace packer {

using Table = std::array<std::array<MenuItem, items_per_section>, section_count>;

// Packs one entry with the PKWARE DCL implode and the 4,096-byte window; type is pk_ascii
// for articles, pk_binary for pictures. The input must not be empty.
std::vector<uint8_t> implode_entry(std::span<const uint8_t> data, unsigned type);

// Unpacks one stream; nothing when it is damaged or stops before its end code.
std::optional<std::vector<uint8_t>> explode_entry(std::span<const uint8_t> stream);

// An entry of the table with what goes into the store for it (articles converted, pictures
// with their resolution fields set).
struct StoreEntry {
    EntryKind kind = EntryKind::Empty;
    std::vector<uint8_t> title;    // code page 437, at most 31 bytes
    std::vector<uint8_t> content;  // articles and pictures only
};

struct Store {
    Table table{};
    std::vector<uint8_t> bytes;
    uint32_t opening_offset = 0;
    std::vector<StreamCheck> checks;  // every stream's, the opening picture's last
};

// The streams in table order (section 0 entry 0 first), the opening picture last.
Store build_store(
    const std::array<std::array<StoreEntry, items_per_section>, section_count>& entries,
    std::span<const uint8_t> opening);

}  // namespace packer
