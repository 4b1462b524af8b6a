/*
 * Builds ProTracker module bytes in memory: title and sample headers, song length, restart byte
 * and order list, the tag when there is one, then the 1,024-byte patterns and finally the raw
 * sample bytes in sample order.
 */
#include "support/test_module.h"

#include <cstring>

std::vector<uint8_t> build_module(const TestModule& t) {
    const int samples = t.tag ? 31 : 15;
    // Bytes before the song length: 20 for the title plus 30 per header, 950 with 31 samples, so
    // the order list ends at 1080 where the tag goes.
    const size_t orders = 20 + 30 * size_t(samples);
    std::vector<uint8_t> m(orders + 2 + 128 + (t.tag ? 4 : 0), 0);
    std::memcpy(m.data(), "player test", 11);
    for (size_t i = 0; i < t.samples.size(); ++i) {
        uint8_t* h = &m[20 + 30 * i];
        const size_t words = t.samples[i].size() / 2;
        // Lengths are big-endian 16-bit word counts: a 32-byte sample is 16 words, bytes 0 and 16.
        h[22] = uint8_t(words >> 8), h[23] = uint8_t(words);
        h[25] = 64;                                           // volume
        h[28] = uint8_t(words >> 8), h[29] = uint8_t(words);  // loop: start 0, the whole sample
    }
    m[orders] = uint8_t(t.patterns);
    m[orders + 1] = t.tag ? 127 : 120;
    for (int p = 0; p < t.patterns; ++p) m[orders + 2 + size_t(p)] = uint8_t(p);
    if (t.tag) std::memcpy(&m[1080], t.tag, 4);
    std::vector<uint8_t> patterns(size_t(t.patterns) * 1024, 0);
    for (const Cell& c : t.cells) {
        // Each row is 4 channels of 4 bytes, so row 64 lands at byte 1024, the start of the second
        // pattern.
        uint8_t* n = &patterns[size_t(c.row) * 16 + size_t(c.channel) * 4];
        n[0] = uint8_t((c.sample & 0xF0) | (c.period >> 8));
        n[1] = uint8_t(c.period);
        n[2] = uint8_t((c.sample & 0x0F) << 4);
    }
    m.insert(m.end(), patterns.begin(), patterns.end());
    for (const auto& s : t.samples)
        for (int8_t v : s) m.push_back(uint8_t(v));
    return m;
}

std::vector<int8_t> square() {
    std::vector<int8_t> s(32);
    // 16 bytes high, then 16 low: one 32-byte cycle.
    for (size_t i = 0; i < s.size(); ++i) s[i] = i < 16 ? 127 : -128;
    return s;
}
