// The SDL host: shows the machine in a window, plays its sound device, and takes keys and the
// mouse from the window (and keys from standard input). Without a display it runs the text
// dialogue on the terminal and the machine has no VGA. Each service is its own part: video,
// audio, input, the terminal; the host composes them and paces the program's waits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/sdl/audio.h"
#include "host/sdl/input.h"
#include "host/sdl/terminal.h"
#include "host/sdl/video.h"
#include "machine/machine.h"

class SdlHost : public machine::Host {
  public:
    SdlHost() = default;
    ~SdlHost() override;

    // Opens the window (when there is a display), the sound and the keyboard input. Throws
    // machine::ProcessExit when a display is there but the window cannot be set up.
    void start();

    void wait_for_input() override;
    void pause(uint64_t nanoseconds) override;
    void text_output(uint8_t byte) override;

  private:
    // Handles every queued event; waits up to timeout_ms for the first one.
    void pump_events(int timeout_ms);
    void handle_event(const SDL_Event& e);
    void take_terminal_keys();
    void flush_text();

    Video video_;
    Audio audio_;
    Input input_;
    Terminal terminal_;
    uint64_t pause_owed_ns_ = 0;
    std::string text_pending_;
};
