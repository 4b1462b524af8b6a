#include "host/sdl/terminal_keys.h"

#include <charconv>

#include "codec/cp437.h"
#include "codec/utf8.h"
#include "machine/keyboard.h"

namespace {

namespace keys = machine::keys;

constexpr uint8_t esc = 0x1B;

bool is_final(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

// The key of an escape sequence: intro is '[' or 'O', body runs to the final byte. 0 when we
// do not know it. Function keys must arrive as function keys, not as the digits they are
// spelled with.
uint16_t escape_sequence_key(char intro, std::string_view body) {
    if (intro == 'O' && body.size() == 1 && body[0] >= 'P' && body[0] <= 'S')
        return keys::function(body[0] - 'P' + 1);
    switch (body.back()) {
        case 'A':
            return keys::up;
        case 'B':
            return keys::down;
        case 'C':
            return keys::right;
        case 'D':
            return keys::left;
        case 'H':
            return keys::home;
        case 'F':
            return keys::end;
        case '~': {
            int n = 0;
            std::from_chars(body.data(), body.data() + body.size(), n);
            static constexpr int codes[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
            for (int i = 0; i < 12; ++i)
                if (n == codes[i]) return keys::function(i + 1);
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

TerminalKeys decode_terminal_keys(std::string_view bytes, bool quiet) {
    TerminalKeys out;
    size_t& pos = out.used;
    while (pos < bytes.size()) {
        const uint8_t c = uint8_t(bytes[pos]);
        if (c == esc) {
            // A lone Esc is the key; Esc '[' or 'O' starts a terminal's key sequence.
            if (pos + 1 == bytes.size()) {
                if (!quiet) break;
                out.keys.push_back(keys::escape);
                ++pos;
                continue;
            }
            const char intro = bytes[pos + 1];
            if (intro != '[' && intro != 'O') {
                out.keys.push_back(keys::escape);
                ++pos;
                continue;
            }
            size_t end = pos + 2;
            while (end < bytes.size() && !is_final(uint8_t(bytes[end]))) ++end;
            if (end == bytes.size()) {
                if (!quiet) break;
                pos = end;  // cut short: no key
                continue;
            }
            if (uint16_t key =
                    escape_sequence_key(intro, bytes.substr(pos + 2, end + 1 - (pos + 2))))
                out.keys.push_back(key);
            pos = end + 1;
            continue;
        }
        if (c == '\n' || c == '\r') {
            out.keys.push_back(keys::enter);
            ++pos;
            continue;
        }
        if (c == 0x7F) {
            out.keys.push_back(keys::backspace);
            ++pos;
            continue;
        }
        // A character of several bytes waits for the rest, unless what came already breaks it.
        const size_t length = utf8::sequence_length(c);
        if (length > 1 && pos + length > bytes.size()) {
            bool continuing = true;
            for (size_t i = pos + 1; i < bytes.size(); ++i)
                continuing = continuing && (uint8_t(bytes[i]) & 0xC0) == 0x80;
            if (continuing) break;
        }
        if (const std::optional<uint8_t> code = cp437::from_utf8(bytes, pos))
            out.keys.push_back(keys::for_character(*code));
    }
    return out;
}
