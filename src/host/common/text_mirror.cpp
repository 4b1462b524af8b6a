#include "host/common/text_mirror.h"

#include "codec/cp437.h"
#include "codec/utf8.h"

void mirror_text_byte(std::string& out, uint8_t byte) {
    if (byte == '\r' || byte == 7) return;
    // LF and backspace move the terminal's cursor as they moved the screen's; the other
    // controls are drawn as the font's symbols.
    if (byte < 0x80 && (byte >= 0x20 || byte == '\n' || byte == '\b')) {
        out += char(byte);
        return;
    }
    utf8::append(out, cp437::to_unicode(byte));
}
