#include "platform/vga.h"

#include "machine/machine.h"

void port_out(uint16_t port, uint8_t value) { machine::the_machine().port_out(port, value); }
uint8_t port_in(uint16_t port) { return machine::the_machine().port_in(port); }
void video_write(uint16_t offset, uint8_t value) { machine::the_machine().window_write(offset, value); }
uint8_t video_read(uint16_t offset) { return machine::the_machine().window_read(offset); }
