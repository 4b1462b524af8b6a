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

// The menu's colours in the background's palette: colour 0 is black, and the text colours are
// readable over the areas they are drawn on. The measure is WCAG 2's contrast ratio between the
// text colour and each pixel of the area, in the colours the screen shows: at least 95 % of
// the area's pixels must reach 4.5. The areas are where the menu entries (253) and the title
// line, the article pages and the credits (254) stand. For a background that check_pcx passed.
constexpr double min_text_contrast = 4.5;
constexpr double readable_share = 0.95;
void check_menu_colours(const std::vector<uint8_t>& background, std::string_view where,
                        Faults& faults);

}  // namespace packer
