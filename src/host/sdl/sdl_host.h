// The SDL host: shows the machine in a window, plays its sound device, and takes keys and the
// mouse from the window (and keys from standard input). Without a display it runs the text
// dialogue on the terminal and the machine has no VGA.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/common/screen_fit.h"
#include "machine/display.h"
#include "machine/machine.h"

class SdlHost : public machine::Host {
public:
    SdlHost();
    ~SdlHost() override;

    // Opens the window (when there is a display), the sound and the keyboard input.
    void start();

    void wait_for_input() override;
    void pause(uint64_t nanoseconds) override;
    void text_output(uint8_t byte) override;

private:
    using Clock = std::chrono::steady_clock;

    void open_window();
    void open_audio();
    void start_stdin_reader();
    static void audio_callback(void* self, Uint8* stream, int len);
    void fill_audio(Uint8* stream, int len);

    // Handles every queued event; waits up to timeout_ms for the first one.
    void pump_events(int timeout_ms);
    void handle_event(const SDL_Event& e);
    void take_stdin_keys();
    void present_if_due();
    void present();
    void save_screenshot();
    void toggle_fullscreen();
    ScreenRect screen_rect() const;  // where the 4:3 picture goes in the window, window units
    void queue_mouse_at(int window_x, int window_y, uint8_t buttons);
    void flush_text();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    machine::Frame frame_;
    Clock::time_point last_present_{};
    std::chrono::nanoseconds frame_time_{16'666'667};
    uint8_t buttons_ = 0;

    SDL_AudioDeviceID audio_ = 0;
    SDL_AudioSpec audio_spec_{};
    SDL_AudioStream* audio_stream_ = nullptr;  // only touched in the audio callback
    std::vector<uint8_t> audio_render_;        // the device's samples on their way to the card
    uint32_t stream_rate_ = 0;
    int stream_channels_ = 0;

    uint64_t pause_owed_ns_ = 0;
    std::string text_pending_;

    // Standard input, read by a thread of its own so that waiting for it never spins.
    std::thread stdin_thread_;
    std::mutex stdin_lock_;
    std::condition_variable stdin_ready_;
    std::deque<uint16_t> stdin_keys_;
    bool stdin_open_ = false;
    Uint32 wake_event_ = 0;
};
