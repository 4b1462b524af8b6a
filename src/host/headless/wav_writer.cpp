/*
 * Records PCM samples into a WAV file whose 44-byte header is rewritten after every append, so the
 * file on disk is always a complete recording. open writes the header of an empty recording; each
 * write seeks to the end, appends frames, adds to data_bytes_ and rewrites the header; close
 * writes it once more and closes the file. The rate and channels stay free until the first samples
 * arrive and are fixed from then on.
 */
#include "host/headless/wav_writer.h"

#include <algorithm>
#include <cstring>

namespace {

void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
}

constexpr size_t header_bytes = 44;
// RIFF counts in 32 bits: a recording stops short of 4 GB.
constexpr uint32_t most_data_bytes = 0xFFFFFFFFu - 36 - 1;

}  // namespace

bool WavWriter::open(const std::string& path, uint32_t rate, int channels) {
    // Opening again first finishes and closes any file still open.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    // A rate of 0 is stored as 1.
    rate_ = rate ? rate : 1;
    channels_ = channels;
    data_bytes_ = 0;
    return write_header();
}

void WavWriter::write(const void* samples, size_t frames, uint32_t rate, int channels) {
    if (!file_ || frames == 0) return;
    // The header written by open is only provisional, so the first samples may replace its rate
    // and channels.
    if (data_bytes_ == 0) {
        rate_ = rate;
        channels_ = channels;
    }
    const size_t frame_bytes = size_t(channels_) * size_t(bits_ / 8);
    // The count is whole frames, so the data never ends mid-frame: with 16-bit stereo, 4 bytes a
    // frame, and 6 bytes of room left, only 1 frame fits.
    const size_t room = (most_data_bytes - data_bytes_) / frame_bytes;
    const size_t bytes = std::min(frames, room) * frame_bytes;
    if (bytes == 0) return;
    // write_header leaves the position just after the header, not at the end of the data.
    std::fseek(file_, 0, SEEK_END);
    if (bits_ == 16) {
        // WAV's samples are little-endian.
        const auto* s = static_cast<const int16_t*>(samples);
        // Samples go out through this buffer 2048 at a time, so the byte order in the file does
        // not depend on the machine.
        uint8_t le[4096];
        for (size_t done = 0; done < bytes / 2;) {
            const size_t n = std::min(bytes / 2 - done, sizeof le / 2);
            for (size_t i = 0; i < n; ++i) put16(le + 2 * i, uint16_t(s[done + i]));
            std::fwrite(le, 1, 2 * n, file_);
            done += n;
        }
    } else {
        // 8-bit samples are single bytes and go out unchanged.
        std::fwrite(samples, 1, bytes, file_);
    }
    data_bytes_ += uint32_t(bytes);
    write_header();  // valid as it stands, even if the run is cut off
}

bool WavWriter::write_header() {
    uint8_t h[header_bytes];
    // Bytes per frame: for 16-bit stereo this is 4, giving a byte rate of 192000 at 48000 Hz.
    const uint32_t block = uint32_t(channels_) * uint32_t(bits_ / 8);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: the rest of the header and the
    // data.
    put32(h + 4, 36 + data_bytes_);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, uint16_t(channels_));
    put32(h + 24, rate_);
    put32(h + 28, rate_ * block);
    put16(h + 32, uint16_t(block));
    put16(h + 34, uint16_t(bits_));
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes_);
    return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h &&
           std::fflush(file_) == 0;
}

void WavWriter::close() {
    if (!file_) return;
    write_header();
    std::fclose(file_);
    file_ = nullptr;
}
