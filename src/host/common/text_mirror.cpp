#include "host/common/text_mirror.h"

#include "data/cp437.h"

void mirror_text_byte(std::string& out, uint8_t byte) {
    if (byte == '\r' || byte == 7) return;
    if (byte < 0x20 && byte != '\n' && byte != '\b') {
        append_utf8(out, cp437_to_unicode(byte));
        return;
    }
    append_utf8(out, byte < 0x80 ? char32_t(byte) : cp437_to_unicode(byte));
}

int utf8_to_cp437(const std::string& text, size_t* pos) {
    size_t i = *pos;
    unsigned char lead = uint8_t(text[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= text.size()) {
        *pos = i + 1;
        return -1;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cont = uint8_t(text[i + size_t(k)]);
        if ((cont & 0xC0) != 0x80) {
            *pos = i + 1;
            return -1;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    *pos = i + size_t(extra) + 1;
    auto b = unicode_to_cp437(c);
    return b ? int(*b) : -1;
}
