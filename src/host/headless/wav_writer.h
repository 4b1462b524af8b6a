// Records sound as a WAV file: PCM, 8-bit unsigned or 16-bit signed. The file is a valid
// recording at every moment, an empty one until the first samples come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
  public:
    explicit WavWriter(int bits = 8) : bits_(bits) {}
    ~WavWriter() { close(); }

    // Opens path for writing, with the header of an empty recording in this format; false when
    // it cannot.
    bool open(const std::string& path, uint32_t rate, int channels);
    // Appends frames, interleaved when stereo. The first samples set the format; later ones
    // keep it.
    void write(const void* samples, size_t frames, uint32_t rate, int channels);
    // Writes the final header and closes the file.
    void close();

  private:
    bool write_header();

    const int bits_;
    std::FILE* file_ = nullptr;
    uint32_t rate_ = 0;
    int channels_ = 1;
    uint32_t data_bytes_ = 0;
};
