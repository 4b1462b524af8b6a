// CRC-32 (the one of zip and PNG), for checking what comes out of the content store.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of data following on from crc (0 to start).
uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t length);
