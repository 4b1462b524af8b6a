#include "platform/checksum.h"

#include <zlib.h>

uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t length) {
    return uint32_t(crc32(crc, data, uInt(length)));
}
