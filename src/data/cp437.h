// Code page 437: the character set of every text the magazine shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The Unicode character that byte b shows. Bytes 01h-1Fh and 7Fh give the symbols that the
// VGA font draws for them (☺, ♪, ⌂, ...); 00h gives U+0000.
char32_t cp437_to_unicode(uint8_t b);

// The byte for a Unicode character, if code page 437 has one. The C0 controls map to their own
// bytes, and so do the symbols that stand for them.
std::optional<uint8_t> unicode_to_cp437(char32_t c);

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t c);
