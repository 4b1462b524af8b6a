// The web host: shows the machine in a page's canvas, plays its sound device through the
// page's WebAudio, and takes keys, the mouse and touch from the page. The program runs on the
// page's only thread; its waits give the thread back to the page (Asyncify) until an event or
// the next frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/output_stage.h"
#include "host/common/screen_fit.h"
#include "machine/display.h"
#include "machine/machine.h"

class WebHost : public machine::Host {
  public:
    void wait_for_input() override;
    void pause(uint64_t nanoseconds) override;

    // --- what the page calls (see main.cpp for the exported names) ---
    // The page's area for the screen changed to w × h CSS pixels; returns where the screen goes.
    const ScreenRect& layout(int w, int h);
    // A key pressed on the page, by its KeyboardEvent.key: a character, or a key's name
    // ("Escape", "ArrowUp", "F1", ...). False for a key the BIOS has no word for.
    bool key(std::string_view name);
    // The pointer moved or a button changed, at a position in the page's area.
    void pointer(int x, int y, uint8_t buttons);
    // The screen as it is now, RGBA, in native pixels.
    const machine::Frame& snapshot();
    const std::vector<uint8_t>& snapshot_rgba() const { return snapshot_rgba_; }
    // Renders frames of what the listener hears at the page's rate, stereo, as floats; returns
    // the samples.
    const float* render_audio(int frames, int rate);
    // True while the program waits for input with none queued.
    bool waiting() const { return waiting_; }

  private:
    void present_if_due();
    void present();

    ScreenRect rect_;
    int area_w_ = 640, area_h_ = 480;
    uint8_t buttons_ = 0;
    machine::Frame frame_;
    std::vector<uint8_t> rgba_;
    machine::Frame snapshot_frame_;
    std::vector<uint8_t> snapshot_rgba_;
    double last_present_ms_ = -1e9;
    double pause_owed_ms_ = 0;
    bool waiting_ = false;

    std::optional<OutputStage> stage_;  // made at the page's rate when the sound starts
    std::vector<int16_t> stage_out_;
    std::vector<float> audio_out_;
};
