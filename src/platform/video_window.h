// The 64 KB window at A000h through which the magazine reaches video memory.
#pragma once

#include <cstdint>

// A byte of the window at A000h:offset, in whatever bank the SVGA kit has mapped there.
void video_write(uint16_t offset, uint8_t value);
uint8_t video_read(uint16_t offset);
