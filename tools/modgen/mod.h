// The ProTracker "M.K." module in memory, and its file layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modgen {

constexpr int kChannels = 4;
constexpr int kRows = 64;
constexpr int kSampleSlots = 31;

// Amiga periods for finetune 0, C-1 to B-3: the only notes ProTracker can play.
constexpr std::array<int, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113   // octave 3
};

// A note as an index into kPeriods (0 is C-1, 35 is B-3).
int note_index(const std::string& name);  // "C-1", "G#2", ...
std::string note_name(int index);

// PAL Paula clock over two: the playback rate of a sample at a given period.
constexpr double kPaulaClock = 3546895.0;
inline double playback_rate(int note) {
    return kPaulaClock / kPeriods.at(note);
}

struct Cell {
    int note = -1;   // index into kPeriods, -1 for none
    int sample = 0;  // 1-31, 0 for none
    int effect = 0;  // 0x0-0xF
    int param = 0;   // 0x00-0xFF
};

struct Pattern {
    std::array<std::array<Cell, kChannels>, kRows> rows{};
};

struct Sample {
    std::string name;          // up to 22 characters
    std::vector<int8_t> data;  // even length
    int volume = 64;           // 0-64
    int loop_start = 0;        // in bytes, even
    int loop_length = 0;       // in bytes, even; 0 for a one-shot
};

struct Module {
    std::string title;  // up to 20 characters
    std::array<Sample, kSampleSlots> samples;
    std::vector<Pattern> patterns;
    std::vector<int> order;
};

// The module as ProTracker writes it. Throws on anything the format cannot hold.
std::vector<uint8_t> encode_mod(const Module& m);

}  // namespace modgen
