#include "codec/utf8.h"

namespace utf8 {

size_t sequence_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

std::optional<char32_t> decode(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(pos);
    const size_t length = sequence_length(lead);
    if (length == 1) return char32_t(text[pos++] & 0x7F);
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return std::nullopt;
    }
    // The second byte's range is narrower after some leads: that is where the overlong forms,
    // the surrogates and the values past U+10FFFF would be.
    uint8_t low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    char32_t c = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const uint8_t b = byte(pos + i);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) {
            ++pos;
            return std::nullopt;
        }
        c = c << 6 | (b & 0x3F);
    }
    pos += length;
    return c;
}

std::optional<std::u32string> to_utf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> c = decode(text, pos);
        if (!c) return std::nullopt;
        out += *c;
    }
    return out;
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string from_utf32(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());  // a character is at least a byte
    for (char32_t c : text) append(out, c);
    return out;
}

}  // namespace utf8
