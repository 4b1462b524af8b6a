// The screen: a window whose renderer shows the machine's screen at 4:3, presented when it
// changed and at most at the display's rate; full screen; screenshots.
#pragma once

#include <SDL.h>

#include <chrono>

#include "machine/display.h"

// The exit code when a display is there but SDL cannot set up the window on it.
inline constexpr int window_setup_failed = 4;

class Video {
  public:
    using Clock = std::chrono::steady_clock;

    Video() = default;
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
    ~Video() { close(); }

    // Opens the window; false when there is no display. A display on which the window cannot
    // be set up ends the process with a message naming SDL's error (window_setup_failed).
    bool open();
    void close();
    bool is_open() const { return window_ != nullptr; }

    // Presents the machine's screen if it changed and a frame is due.
    void present_if_due();
    void present();
    // When the next frame may be presented.
    Clock::time_point next_frame() const { return last_present_ + frame_time_; }
    Clock::duration frame_time() const { return frame_time_; }

    // Where the 4:3 picture sits in the window, in window units.
    SDL_Rect screen_rect() const;
    void toggle_fullscreen();
    // Saves the screen as the next free QZ13-NNNN.png in the folder QZ13_SCREENSHOT_DIR names,
    // or else in the current folder.
    void save_screenshot();

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    machine::Frame frame_;
    Clock::time_point last_present_{};
    Clock::duration frame_time_ = std::chrono::nanoseconds(16'666'667);
};
