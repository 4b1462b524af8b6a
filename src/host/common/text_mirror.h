// The text screen's output as UTF-8 for a terminal: code page 437 shown as Unicode, CR LF as
// one line end.
#pragma once

#include <cstdint>
#include <string>

// Appends what one printed byte looks like on a terminal (nothing for CR and the bell).
void mirror_text_byte(std::string& out, uint8_t byte);
