// The VGA hardware the magazine touches directly: I/O ports (the DAC at 3C7h-3C9h, the
// interrupt controller at 20h/21h, the timer at 40h/43h) and the 64 KB window at A000h.
#pragma once

#include <cstdint>

void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

// A byte of the window at A000h:offset, in whatever bank the SVGA kit has mapped there.
void video_write(uint16_t offset, uint8_t value);
uint8_t video_read(uint16_t offset);
