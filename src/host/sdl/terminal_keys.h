// What the bytes typed on a terminal mean as BIOS key words: characters in UTF-8, Enter,
// Backspace, Esc, and the escape sequences of the cursor and function keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct TerminalKeys {
    std::vector<uint16_t> keys;
    size_t used = 0;  // bytes taken; the rest is the start of a key still coming
};

// The keys at the start of bytes. A key that may still go on (Esc, an escape sequence, a UTF-8
// character cut short) is left for more bytes, unless the terminal has gone quiet: then a lone
// Esc is the Esc key and an unfinished escape sequence is dropped. A character cut short waits
// for the rest of its bytes even then. Sequences we do not know give no key.
TerminalKeys decode_terminal_keys(std::string_view bytes, bool quiet);
