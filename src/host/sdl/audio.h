// The sound card: an SDL audio device whose callback is our timer interrupt. It renders what
// the machine's sound device plays at the timer's rate, and the output stage that every host
// shares makes of it what the listener hears, at the card's rate.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/common/output_stage.h"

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
    std::optional<OutputStage> stage_;
};
