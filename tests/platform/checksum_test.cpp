// CRC-32 of our own, for checking what comes out of the content store: zlib's, to the bit.
#include "platform/checksum.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(Checksum, Crc32IsZlibsWholeAndInPieces) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc32_update(0, check, sizeof check), 0xCBF43926u);  // the standard check value
    std::mt19937 random(13);
    for (size_t size : {0, 1, 2, 255, 256, 4095, 4096, 65537}) {
        std::vector<uint8_t> data(size);
        for (uint8_t& b : data) b = uint8_t(random());
        const uint32_t expected = uint32_t(crc32(0, data.data(), uInt(size)));
        EXPECT_EQ(crc32_update(0, data.data(), size), expected) << size << " bytes";
        // The store hands its entries over in blocks: the CRC must carry across them.
        uint32_t crc = 0;
        for (size_t at = 0; at < size; at += 1000)
            crc = crc32_update(crc, data.data() + at, std::min<size_t>(1000, size - at));
        EXPECT_EQ(crc, expected) << size << " bytes in pieces";
    }
}
