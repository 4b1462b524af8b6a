#include "screen/banked_screen.h"

#include "platform/bios.h"
#include "platform/svga_kit.h"
#include "platform/video_window.h"

uint8_t current_bank = 0;
uint16_t row_length = screen_width;

ScreenPos pixel_address(uint16_t x, uint16_t y) {
    uint32_t linear = uint32_t(y) * screen_width + x;
    return {uint8_t(linear >> 16), uint16_t(linear)};
}

void select_bank(uint8_t bank) {
    if (bank == current_bank) return;
    current_bank = bank;
    svga_set_bank(bank);
}

void clear_screen() {
    for (uint8_t bank = 0; bank <= 4; ++bank) {
        select_bank(bank);
        // 32,768 zero words fill the window.
        for (uint32_t offset = 0; offset < 0x10000; offset += 2) {
            video_write(uint16_t(offset), 0);
            video_write(uint16_t(offset + 1), 0);
        }
    }
}

void screen_off() {
    bios_video_refresh(1);
}
void screen_on() {
    bios_video_refresh(0);
}
