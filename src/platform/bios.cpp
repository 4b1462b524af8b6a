#include "platform/bios.h"

#include "machine/machine.h"
#include "platform/input_wait.h"

void bios_set_video_mode(uint8_t mode) {
    auto& m = machine::the_machine();
    switch (mode) {
        case 0x03:
            m.set_mode(machine::VideoMode::Text80x25);
            break;
        case 0x12:
            m.set_mode(machine::VideoMode::Vga640x480x16);
            break;
        case 0x13:
            m.set_mode(machine::VideoMode::Vga320x200);
            break;
        default:
            break;  // no other mode is used; the BIOS would ignore an unknown one
    }
}

void bios_video_refresh(uint8_t al) {
    machine::the_machine().set_display(al == 0);
}

uint8_t bios_read_display_combination() {
    // A BIOS without the function returns AL unchanged (00h).
    return machine::the_machine().vga_present ? 0x1A : 0x00;
}

uint16_t bios_read_key() {
    return wait_for_key();
}
