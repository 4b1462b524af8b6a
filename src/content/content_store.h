// The content store behind the program's own file: finding an entry and unpacking it.
#pragma once

#include <cstdint>

#include "platform/explode.h"

// The program file's handle while an entry is unpacked; read_packed reads it.
extern int program_file;
extern uint8_t explode_work_area[explode_work_area_size];

// Unpacks the entry at entry_offset of the store through the write callback. When the program
// file cannot be opened or the entry cannot be unpacked, the program ends (exit code 2).
void unpack_item(uint32_t entry_offset, ExplodeWrite write);

// explode's read callback: the next packed bytes of the program file, running on past the
// entry into the streams behind it (explode stops at the entry's end code by itself).
uint16_t read_packed(uint8_t* buffer, uint16_t* count);
