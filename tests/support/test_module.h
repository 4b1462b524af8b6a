// ProTracker modules made in code, for the tests of the player and of the hosts' sound.
#pragma once

#include <cstdint>
#include <vector>

// One note of a test pattern. Rows run on across patterns: row 64 is row 0 of the second.
struct Cell {
    int row;
    int channel;  // 0-3
    int sample;   // 1-based
    int period;   // Amiga period: 428 is C-2, 214 C-3
};

struct TestModule {
    std::vector<std::vector<int8_t>> samples;  // each loops whole
    std::vector<Cell> cells;
    int patterns = 1;
    const char* tag = "M.K.";  // nullptr: the old 15-sample layout without a tag
};

// A ProTracker module: speed 6 at 125 BPM (a row every 0.12 s), the patterns in order.
std::vector<uint8_t> build_module(const TestModule& t);

// Full-scale square wave, 32 bytes a cycle: 259 Hz at period 428.
std::vector<int8_t> square();
