// Records what the sound device plays: 8-bit unsigned PCM at the device's rate.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    // Opens path for writing; false when it cannot.
    bool open(const std::string& path);
    // The format is taken from the first samples; later ones must keep it.
    void write(const uint8_t* samples, size_t frames, uint32_t rate, int channels);
    // Writes the header with the final sizes and closes the file.
    void close();
    ~WavWriter() { close(); }

private:
    std::FILE* file_ = nullptr;
    uint32_t rate_ = 0;
    int channels_ = 1;
    uint64_t data_bytes_ = 0;
};
