#include "platform/video_window.h"

#include "machine/machine.h"

void video_write(uint16_t offset, uint8_t value) {
    machine::the_machine().window_write(offset, value);
}
uint8_t video_read(uint16_t offset) {
    return machine::the_machine().window_read(offset);
}
