// Code page 437, the character set of every text the magazine shows, and its meeting with
// Unicode: what a byte looks like on a terminal or a page, and which byte a character typed or
// written in UTF-8 becomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cp437 {

// The Unicode character that byte b shows. Bytes 01h-1Fh and 7Fh give the symbols the VGA font
// draws for them (☺, ♪, ⌂, ...); 00h gives U+0000.
char32_t to_unicode(uint8_t b);

// The byte for a character. Code page 437's own characters map to their bytes; the C0
// controls and DEL map to their own bytes too, and so do the symbols that stand for them.
// Hungarian ő and ű, and the capitals the code page lacks, become the look-alikes the
// magazine's texts always used (ő → ô, ű → û, Á → Å, Í → í, Ó → ó, Ú → ú, Ő → Ö, Ű → Ü).
// Nothing for a character without a place.
std::optional<uint8_t> from_unicode(char32_t c);

// The byte of the UTF-8 character at text[pos], moving pos past it (past one byte when the
// text is not well-formed there). Nothing for malformed text or a character without a place.
std::optional<uint8_t> from_utf8(std::string_view text, size_t& pos);

}  // namespace cp437
