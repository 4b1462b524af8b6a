// Checks on the PCX files: what the viewer and the menu can show.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "packer/faults.h"

namespace packer {

constexpr size_t pcx_header_size = 128;
constexpr size_t pcx_palette_size = 769;  // the 0Ch marker and 256 colours

enum class PcxUse { Picture, Background };

// Checks a picture (or the menu background, which must be a 640 x 480 whose pixel data fills
// the file up to the palette) and returns the copy to pack: the same bytes with the width and
// the height in the two resolution fields, where writers such as ImageMagick put DPI.
// Faults are "where: message", where naming the manifest line and the file.
std::optional<std::vector<uint8_t>> check_pcx(std::vector<uint8_t> pcx, PcxUse use,
                                              std::string_view where, Faults& faults);

}  // namespace packer
