// The PKWARE Data Compression Library's explode, with the callbacks as the magazine writes
// them: a buffer and a pointer to its 16-bit byte count. Our own decoder of the implode format,
// the same on every host.
#pragma once

#include <cstdint>

// Returns how many bytes it put in the buffer (at most *count); 0 means no more input.
using ExplodeRead = uint16_t (*)(uint8_t* buffer, uint16_t* count);
// Takes *count unpacked bytes (0-4,096) before explode reuses the buffer.
using ExplodeWrite = void (*)(uint8_t* buffer, uint16_t* count);

// The work area the program hands to explode. Our explode uses the first 10,240 bytes of it.
constexpr uint32_t explode_work_area_size = 35256;

// explode's results: the values StormLib's explode gives for the same faults, so that the two
// can be compared in the tests.
enum ExplodeResult : uint16_t {
    ExplodeOk = 0,
    ExplodeBadDictionary = 1,     // dictionary byte not 4, 5 or 6
    ExplodeBadLiteralCoding = 2,  // literal-coding byte not 0 or 1
    ExplodeBadData = 3,           // no header, or a copy from before the first unpacked byte
    ExplodeCutShort = 4,          // the input ended before the end code
};

// Unpacks one imploded stream; ExplodeOk when it was unpacked to its end code, anything else
// when the stream is bad. The output comes in blocks of exactly 4,096 bytes, then one of
// 0-4,095; on a fault after the header, what was unpacked before it still comes out that way.
uint16_t explode(ExplodeRead read, ExplodeWrite write, uint8_t* work_area);
