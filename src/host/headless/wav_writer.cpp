#include "host/headless/wav_writer.h"

#include <cstring>

namespace {

void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }

}  // namespace

bool WavWriter::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    uint8_t header[44] = {};
    return std::fwrite(header, 1, sizeof header, file_) == sizeof header;  // filled in by close
}

void WavWriter::write(const uint8_t* samples, size_t frames, uint32_t rate, int channels) {
    if (!file_ || frames == 0) return;
    if (data_bytes_ == 0) {
        rate_ = rate;
        channels_ = channels;
    }
    size_t bytes = frames * size_t(channels_);
    std::fwrite(samples, 1, bytes, file_);
    data_bytes_ += bytes;
}

void WavWriter::close() {
    if (!file_) return;
    uint8_t h[44];
    const uint32_t data = uint32_t(data_bytes_);
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, uint16_t(channels_));
    put32(h + 24, rate_);
    put32(h + 28, rate_ * uint32_t(channels_));
    put16(h + 32, uint16_t(channels_));
    put16(h + 34, 8);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
    std::fclose(file_);
    file_ = nullptr;
}
