// The screen: a window whose renderer shows the machine's screen at 4:3, sharp at any size,
// presented when it changed and at most at the display's rate; full screen; screenshots.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>

#include "host/common/screen_fit.h"
#include "machine/display.h"

// The exit code when a display is there but SDL cannot set up the window on it.
inline constexpr int window_setup_failed = 4;

struct WindowIcon {
    int size = 0;                      // width and height
    const uint32_t* pixels = nullptr;  // 0xAABBGGRR words, by rows
};

class Video {
  public:
    using Clock = std::chrono::steady_clock;

    Video() = default;
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
    ~Video() { close(); }

    // Opens the window; false when there is no display. A display on which the window cannot
    // be set up ends the process with a message naming SDL's error (window_setup_failed).
    bool open(const WindowIcon& icon);
    void close();
    // The window is there to draw in: open, and its display still connected.
    bool is_open() const { return window_ != nullptr && !lost(); }
    // The connection to the display broke while the window was open.
    bool lost() const;

    // Presents the machine's screen if it changed and a frame is due.
    void present_if_due();
    void present();
    // When the next frame may be presented.
    Clock::time_point next_frame() const { return last_present_ + frame_time_; }
    Clock::duration frame_time() const { return frame_time_; }

    // Where the 4:3 picture sits in the window, in window units.
    ScreenRect screen_rect() const;
    void toggle_fullscreen();
    // Saves the screen as the next free QZ13-NNNN.png in the folder QZ13_SCREENSHOT_DIR names,
    // or else in the current folder.
    void save_screenshot();

  private:
    void watch_connection();
    // Draws the frame's texture into dst: the largest whole multiple of its pixels that fits
    // with nearest neighbours, the rest of the way with linear filtering.
    void draw_sharp(const SDL_Rect& dst);
    SDL_Texture* texture(SDL_Texture*& t, int access, int w, int h);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_texture_ = nullptr;  // the machine's pixels
    SDL_Texture* multiple_ = nullptr;       // the same, times a whole number
    machine::Frame frame_;
    Clock::time_point last_present_{};
    Clock::duration frame_time_ = std::chrono::nanoseconds(16'666'667);
};
