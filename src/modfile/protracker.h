// The ProTracker module file as the music player takes it: four channels, 31 samples behind a
// tag at offset 1,080 or the older 15 without one, and every byte its header promises. The
// player asks here before it plays a file, and the packer before it ships one, so that an
// issue never carries music that would play as silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace protracker {

constexpr size_t header_bytes_31 = 1084;      // title, 31 sample headers, song, orders, tag
constexpr size_t header_bytes_15 = 600;       // the same with 15 sample headers and no tag
constexpr size_t most_patterns = 128;         // order entries name patterns 0-127
constexpr size_t pattern_bytes = 64 * 4 * 4;  // 64 rows of 4 channels, 4 bytes a note
constexpr size_t largest_sample = 2 * 65535;  // a 16-bit length in words
// The largest four-channel module: 31 samples of 128 KB, 128 patterns and the header.
constexpr size_t largest_module =
    header_bytes_31 + most_patterns * pattern_bytes + 31 * largest_sample;
static_assert(largest_module == 4'195'326);

struct Verdict {
    bool playable = false;
    int samples = 0;  // 31 or 15, when playable
    std::string why;  // when not: what is wrong with the file, for a message
};

// Whether a file of this size can be a module at all: asked before the file is read, so that a
// huge one never is. check_module asks it too.
Verdict check_size(uint64_t size);

// Whether the player plays these bytes as a module, and if not, why not.
Verdict check_module(const uint8_t* data, size_t size);

}  // namespace protracker
