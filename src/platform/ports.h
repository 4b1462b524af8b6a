// The I/O ports the magazine writes and reads directly: the DAC at 3C7h-3C9h, the interrupt
// controller at 20h/21h, the timer at 40h/43h.
#pragma once

#include <cstdint>

void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);
