// The SDL host: shows the machine in a window, plays its sound device, and takes keys and the
// mouse from the window (and keys from standard input). Without a display it runs the text
// dialogue on the terminal and the machine has no VGA. Each service is its own part: video,
// audio, input, the terminal; the host composes them and paces the program's waits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/sdl/audio.h"
#include "host/sdl/input.h"
#include "host/sdl/terminal.h"
#include "host/sdl/video.h"
#include "machine/machine.h"

// The exit code when the connection to the display broke while the magazine ran.
inline constexpr int display_connection_lost = 5;

class SdlHost : public machine::Host {
  public:
    SdlHost() = default;
    ~SdlHost() override;

    // Opens the window (when there is a display), the sound and the keyboard input. Throws
    // machine::ProcessExit when a display is there but the window cannot be set up.
    void start(const WindowIcon& icon);
    // The process's exit code once the program has ended with code, and the line that says
    // why when it is not the program's own.
    int exit_code(int code);

    void wait_for_input() override;
    void pause(uint64_t nanoseconds) override;
    void text_output(uint8_t byte) override;
    void error_output(uint8_t byte) override;
    void screen_text(std::string_view line) override;

  private:
    // Handles every queued event; waits up to timeout_ms for the first one.
    void pump_events(int timeout_ms);
    void handle_event(const SDL_Event& e);
    // A lost display makes the program leave the way closing the window does.
    void check_display();
    void take_terminal_keys();
    void flush_text();

    Video video_;
    Audio audio_;
    Input input_;
    Terminal terminal_;
    std::string text_pending_;   // for standard output
    std::string error_pending_;  // for standard error
    // The paced wait under way: pauses aim at deadlines counted from its start.
    bool pacing_ = false;
    Video::Clock::time_point pace_deadline_{};
    Video::Clock::time_point pause_returned_{};
};
