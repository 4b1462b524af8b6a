// The PKWARE Data Compression Library's explode, with the callbacks as the magazine writes
// them: a buffer and a pointer to its 16-bit byte count.
#pragma once

#include <cstdint>

// Returns how many bytes it put in the buffer (at most *count); 0 means no more input.
using ExplodeRead = uint16_t (*)(uint8_t* buffer, uint16_t* count);
// Takes *count unpacked bytes (0-4,096) before explode reuses the buffer.
using ExplodeWrite = void (*)(uint8_t* buffer, uint16_t* count);

// The work area explode needs (enough for its tables on any machine).
constexpr uint32_t explode_work_area_size = 35256;

// Unpacks one imploded stream; 0 when it was unpacked to its end code, anything else when the
// stream is bad. The output comes in blocks of exactly 4,096 bytes, then one of 0-4,095.
uint16_t explode(ExplodeRead read, ExplodeWrite write, uint8_t* work_area);
