#include "platform/ports.h"

#include "machine/machine.h"

void port_out(uint16_t port, uint8_t value) {
    machine::the_machine().port_out(port, value);
}
uint8_t port_in(uint16_t port) {
    return machine::the_machine().port_in(port);
}
