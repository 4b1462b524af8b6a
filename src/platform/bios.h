// PC BIOS video (interrupt 10h) and keyboard (interrupt 16h) services.
#pragma once

#include <cstdint>

// 10h/00h: sets a video mode (03h text, 13h 320 x 200 x 256); clears the screen.
void bios_set_video_mode(uint8_t mode);

// 10h/12h, BL = 36h, video refresh control: AL = 0 turns the display output on, 1 off.
void bios_video_refresh(uint8_t al);

// 10h/1Ah, AL = 00h, read display combination code: returns AL, which is 1Ah when the BIOS
// knows the function (a VGA).
uint8_t bios_read_display_combination();

// 16h/00h: waits for a key and removes it; scan code in the high byte, character in the low.
uint16_t bios_read_key();
