// The sound card: an SDL audio device whose callback is our timer interrupt. It renders what
// the machine's sound device plays at the timer's rate and resamples it to the card's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class Audio {
  public:
    Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    ~Audio() { close(); }

    // Opens the default device and starts it. Without one the music is silent, and one line
    // on standard error says so and why.
    void open();
    void close();
    bool is_open() const { return device_ != 0; }

  private:
    static void callback(void* self, Uint8* stream, int len);
    void fill(Uint8* stream, int len);

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    // Only touched in the callback, and by open and close while the device is stopped.
    SDL_AudioStream* stream_ = nullptr;
    std::vector<uint8_t> rendered_;  // the device's samples on their way to the card
    uint32_t stream_rate_ = 0;
    int stream_channels_ = 0;
};
