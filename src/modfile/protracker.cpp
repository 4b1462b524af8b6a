#include "modfile/protracker.h"

#include <algorithm>
#include <string_view>

namespace protracker {

namespace {

Verdict refuse(std::string why) {
    return {false, 0, std::move(why)};
}

bool holds(const uint8_t* data, size_t size, size_t offset, std::string_view magic) {
    return size >= offset + magic.size() &&
           std::equal(magic.begin(), magic.end(), data + offset,
                      [](char a, uint8_t b) { return uint8_t(a) == b; });
}

// The formats that were saved under the same file name often enough to be worth naming.
struct OtherFormat {
    size_t offset;
    std::string_view magic;
    const char* name;
};
constexpr OtherFormat other_formats[] = {
    {0, "Extended Module:", "an XM (FastTracker 2) module"},
    {44, "SCRM", "an S3M (Scream Tracker 3) module"},
    {0, "IMPM", "an IT (Impulse Tracker) module"},
    {0, "MTM", "an MTM (MultiTracker) module"},
    {0, "MMD", "a MED (OctaMED) module"},
    {0, "OKTASONG", "an Oktalyzer module"},
};

bool digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// The channels that the tag at offset 1,080 declares: 4 for ProTracker's and NoiseTracker's
// tags, another count for the trackers that took the format further, 0 when there is no tag.
int tag_channels(const uint8_t* t) {
    const std::string_view tag(reinterpret_cast<const char*>(t), 4);
    if (tag == "M.K." || tag == "M!K!" || tag == "M&K!" || tag == "N.T." || tag == "FLT4" ||
        tag == "4CHN")
        return 4;
    if (tag == "FLT8" || tag == "OKTA" || tag == "OCTA" || tag == "CD81") return 8;
    if (digit(t[0]) && tag.substr(1) == "CHN") return t[0] - '0';
    if (digit(t[0]) && digit(t[1]) && (tag.substr(2) == "CH" || tag.substr(2) == "CN"))
        return (t[0] - '0') * 10 + (t[1] - '0');
    if (tag.substr(0, 3) == "TDZ" && digit(t[3])) return t[3] - '0';
    return 0;
}

size_t word(const uint8_t* p) {
    return size_t(p[0]) << 8 | p[1];
}

constexpr size_t sample_header_bytes = 30;
constexpr size_t title_bytes = 20;

}  // namespace

Verdict check_size(uint64_t size) {
    if (size == 0) return refuse("the file is empty");
    if (size > largest_module)
        return refuse(std::to_string(size) + " bytes, more than the largest four-channel module (" +
                      std::to_string(largest_module) + ")");
    return {true, 0, {}};
}

Verdict check_module(const uint8_t* data, size_t size) {
    constexpr const char* not_a_module = "not a ProTracker module";
    if (Verdict v = check_size(size); !v.playable) return v;
    for (const OtherFormat& f : other_formats)
        if (holds(data, size, f.offset, f.magic))
            return refuse(std::string(f.name) +
                          "; the player plays four-channel ProTracker modules");

    int samples = 15;
    if (size >= header_bytes_31) {
        const int channels = tag_channels(data + 1080);
        if (channels == 4) {
            samples = 31;
        } else if (channels > 0) {
            return refuse("a " + std::to_string(channels) +
                          "-channel module; the player plays four-channel ones");
        }
    }
    const size_t header = samples == 31 ? header_bytes_31 : header_bytes_15;
    if (size < header)
        return refuse("too short for a ProTracker module: " + std::to_string(size) + " bytes");

    // Without a tag only the layout tells a module from other bytes: each sample header must
    // hold what a tracker writes there.
    size_t sample_bytes = 0;
    for (int i = 0; i < samples; ++i) {
        const uint8_t* h = data + title_bytes + size_t(i) * sample_header_bytes;
        const size_t length = word(h + 22);
        const bool plausible = h[24] <= 15 && h[25] <= 64 && length <= 32768;
        if (samples == 15 && !plausible) return refuse(not_a_module);
        sample_bytes += 2 * length;
    }
    const uint8_t* song = data + title_bytes + size_t(samples) * sample_header_bytes;
    const int positions = song[0];
    if (positions == 0 || positions > 128)
        return refuse(samples == 15 ? std::string(not_a_module)
                                    : "its song has " + std::to_string(positions) +
                                          " positions; a module has 1 to 128");
    // ProTracker stores as many patterns as the whole order list names, played or not.
    const uint8_t* orders = song + 2;
    const int highest = *std::max_element(orders, orders + 128);
    if (size_t(highest) >= most_patterns)
        return refuse(samples == 15 ? std::string(not_a_module)
                                    : "its order list names pattern " + std::to_string(highest) +
                                          "; a module has at most 128");
    const size_t promised = header + size_t(highest + 1) * pattern_bytes + sample_bytes;
    if (size < promised)
        return refuse("cut short: " + std::to_string(size) + " bytes where its header promises " +
                      std::to_string(promised));
    return {true, samples, {}};
}

}  // namespace protracker
