// QZ#13.EXE in a real window on a virtual X display (Xvfb), driven with xdotool: the display,
// its screen memory, and the program. Every wait is for a condition, with a generous ceiling,
// so that a busy machine only slows a test down.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/runner_support.h"

// The screen of an X server as it is this moment, read from the memory Xvfb keeps it in.
class ScreenMemory {
  public:
    explicit ScreenMemory(const std::string& path);
    ~ScreenMemory();
    ScreenMemory(const ScreenMemory&) = delete;
    ScreenMemory& operator=(const ScreenMemory&) = delete;
    bool ok() const { return pixels_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t at(int x, int y) const;  // 0x00RRGGBB
    RgbImage grab(int x, int y, int w, int h) const;

  private:
    void* map_ = nullptr;
    size_t size_ = 0;
    const uint8_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    size_t bytes_per_line_ = 0;
};

// An X server of our own for the length of a test, 1280 x 1024, on a display number it picks
// itself; optionally with a window manager (for full screen, which SDL asks of one).
class VirtualDisplay {
  public:
    explicit VirtualDisplay(bool window_manager = false);
    ~VirtualDisplay();
    bool ready() const { return !display_.empty(); }
    const std::string& name() const { return display_; }
    CommandResult xdo(const std::string& args) const;
    const ScreenMemory& screen() const { return *screen_; }
    // The server dies, as when the display's connection breaks.
    void kill_server();

  private:
    TempDir dir_;
    std::string display_;
    pid_t server_ = -1;
    pid_t window_manager_ = -1;
    std::unique_ptr<ScreenMemory> screen_;
};

// What the headless runner shows after the script: the screen the window must come to.
RgbImage runner_screen(const std::string& built, const std::string& script);

// QZ#13.EXE started on the display in the folder with its answers on standard input, and more
// of its environment when a test needs it. Its standard output and error go to files there.
class Program {
  public:
    Program(const VirtualDisplay& x, const IssueFolder& issue, const std::string& keys,
            const std::vector<std::pair<std::string, std::string>>& environment = {},
            const std::string& executable = "QZ#13.EXE");
    ~Program();
    const std::string& window() const { return window_; }
    pid_t pid() const { return pid_; }

    // Waits for the program to end; its exit code, or -1.
    int wait_exit();
    std::string output() const { return read_text(issue_ / "stdout.txt"); }
    std::string errors() const { return read_text(issue_ / "stderr.txt"); }

    // The screen as F12 saves it (the machine's own pixels), or an empty picture.
    RgbImage screenshot();
    // Takes screenshots until one passes the check, or is the picture expected but for the
    // pointer the program draws where the desktop pointer is.
    bool shows(const std::function<bool(const RgbImage&)>& check);
    bool shows(const RgbImage& expected);

    // Where the window's inside is on the screen.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometry() const;
    // Resizes the window and places the desktop pointer over pixel (x, y) of the 640 x 480
    // screen, wherever the 4:3 picture sits in the window. The server handles the two requests
    // in order, so the program sees the new size before the move.
    void point_at(int width, int height, int x, int y);
    void resize(int width, int height);
    void click();
    void key(const std::string& k);
    // The key pressed on the keyboard with the window in focus, which a window manager gives:
    // for the keys whose modifiers SDL takes from the keyboard's state (Alt+Enter).
    void key_in_focus(const std::string& k);

  private:
    bool ended();

    const VirtualDisplay& x_;
    const IssueFolder& issue_;
    pid_t pid_ = -1;
    std::string window_;
    bool ended_ = false;
    int exit_code_ = -1;
};

// Where the 4:3 picture sits in a window of w x h: the largest such rectangle, centred.
Program::Geometry picture_in(int w, int h);

// Red, green or blue (c = 0, 1, 2) of a pixel as the screen memory holds it, 0x00RRGGBB.
inline uint32_t channel(uint32_t rgb, int c) {
    return (rgb >> (16 - 8 * c)) & 0xFF;
}

// The pointer's sprite has an all-khaki row 9: (41, 41, 26) through the DAC.
bool pointer_drawn_at(const RgbImage& shot, int x, int y);
