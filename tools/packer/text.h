// Texts of the issue (articles, titles, credits) from UTF-8 to code page 437.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packer/faults.h"

namespace packer {

constexpr size_t article_max_bytes = 63998;
constexpr size_t article_max_line_ends = 999;
constexpr int credits_lines = 20;
constexpr int credits_width = 60;

using CreditsBox = std::array<std::array<char, credits_width + 1>, credits_lines>;

// "U+201E '„' has no place in code page 437"
std::string no_place_message(char32_t c);

// "E9h"
std::string hex_byte(uint8_t b);

// True for files that are already code page 437 and are taken byte for byte.
bool is_cp437_file(std::string_view path);

// Converts a UTF-8 text: each character to its byte, LF and CR LF to CR LF. A byte order mark
// at the start is dropped. Faults name file:line:column (file:line for invalid UTF-8), counting
// lines from first_line.
std::vector<uint8_t> convert_text(std::string_view utf8, std::string_view file, Faults& faults,
                                  int first_line = 1);

// An article's conversion: as convert_text, but a character that would become a byte the
// reader acts on instead of drawing it (00h, 0Ah, 0Dh, 1Ah, '$') is refused, with what it would
// do to the page. Only the line ends make 0Dh and 0Ah, and one U+001A may close the file right
// after its last line end. A last line without a line end gets one.
std::vector<uint8_t> convert_article(std::string_view utf8, std::string_view file, Faults& faults);

// An article as the reader gets it: converted, or byte for byte for a .437 file, and checked
// against what the reader can hold and show. `where` names the manifest line for faults of the
// whole file. A last page that would show nothing is a warning.
std::vector<uint8_t> load_article(std::string_view bytes, std::string_view file,
                                  std::string_view where, Faults& faults);

// The credits box: exactly 20 lines of exactly 60 characters (after conversion).
std::optional<CreditsBox> load_credits(std::string_view bytes, std::string_view file,
                                       Faults& faults);

}  // namespace packer
