// UTF-8, strictly: the one decoder and encoder of every text that comes from outside (issue
// sources, script lines, the keyboard of a terminal or a page) and goes out to a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

// How many bytes a sequence starting with this byte takes: 1-4, or 0 when no well-formed
// sequence starts with it (a continuation byte, C0h, C1h, F5h-FFh).
size_t sequence_length(uint8_t lead);

// The character at text[pos], moving pos past it. Anything that is not well-formed UTF-8
// (overlong forms, surrogates, past U+10FFFF, a cut or broken sequence) gives nothing and moves
// pos by one byte, so that decoding can go on at the next one.
std::optional<char32_t> decode(std::string_view text, size_t& pos);

// The whole text, or nothing when any of it is not well-formed.
std::optional<std::u32string> to_utf32(std::string_view text);

// Appends the UTF-8 form of c (a Unicode scalar value).
void append(std::string& out, char32_t c);
std::string from_utf32(std::u32string_view text);

}  // namespace utf8
