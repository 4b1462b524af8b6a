#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <charconv>

#include "codec/cp437.h"
#include "machine/keyboard.h"

namespace {

// The page's side (page.js): wait_for_event resolves after ms milliseconds (never, when ms is
// negative) or at the next event from the page, whichever comes first; the others return at
// once.
EM_ASYNC_JS(void, page_wait_for_event, (double ms), { await Module.qz13Page.waitForEvent(ms); });
EM_JS(void, page_present, (const uint8_t* rgba, int width, int height), {
    Module.qz13Page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

constexpr double frame_ms = 1000.0 / 60;

namespace keys = machine::keys;

struct NamedKey {
    std::string_view name;
    uint16_t word;
};
constexpr NamedKey named_keys[] = {
    {"Escape", keys::escape},  {"Enter", keys::enter},      {"Backspace", keys::backspace},
    {"Tab", keys::tab},        {"ArrowUp", keys::up},       {"ArrowDown", keys::down},
    {"ArrowLeft", keys::left}, {"ArrowRight", keys::right}, {"Home", keys::home},
    {"End", keys::end},        {"PageUp", keys::page_up},   {"PageDown", keys::page_down},
    {"Insert", keys::insert},  {"Delete", keys::del},
};

// The BIOS word of a KeyboardEvent.key, or 0. F12 is the browser's.
uint16_t page_key(std::string_view name) {
    for (const NamedKey& k : named_keys)
        if (k.name == name) return k.word;
    if (name.size() >= 2 && name[0] == 'F') {
        int n = 0;
        auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 11)
            return keys::function(n);
    }
    // One character, which code page 437 must have.
    size_t pos = 0;
    const std::optional<uint8_t> c = cp437::from_utf8(name, pos);
    if (!c || *c == 0 || pos != name.size()) return 0;
    return keys::for_character(*c);
}

void to_rgba(const machine::Frame& frame, std::vector<uint8_t>& rgba) {
    rgba.resize(frame.pixels.size() * 4);
    uint8_t* out = rgba.data();
    for (uint32_t p : frame.pixels) {
        *out++ = uint8_t(p >> 16);
        *out++ = uint8_t(p >> 8);
        *out++ = uint8_t(p);
        *out++ = 0xFF;
    }
}

}  // namespace

void WebHost::wait_for_input() {
    auto& m = machine::the_machine();
    present_if_due();
    // With the screen still to be shown, or a button held down (which counts as a new click at
    // every poll), come back by the next frame; otherwise sleep until something happens: every
    // event of the page wakes the program.
    double timeout = -1;
    if (m.take_screen_dirty()) {
        m.mark_screen_dirty();
        timeout = std::clamp(last_present_ms_ + frame_ms - emscripten_get_now(), 1.0, 500.0);
    } else if (buttons_ != 0) {
        timeout = frame_ms;
    }
    waiting_ = true;
    page_wait_for_event(timeout);
    waiting_ = false;
}

void WebHost::pause(uint64_t nanoseconds) {
    machine::the_machine().advance_clock(nanoseconds);
    // Short pauses add up: giving the page its thread for each of them would cost more than
    // it waits.
    pause_owed_ms_ += double(nanoseconds) / 1e6;
    if (pause_owed_ms_ < 4) return;
    const double deadline = emscripten_get_now() + pause_owed_ms_;
    pause_owed_ms_ = 0;
    for (;;) {
        present_if_due();
        const double left = deadline - emscripten_get_now();
        if (left <= 0) break;
        page_wait_for_event(std::min(left, frame_ms));
    }
    // The page's timers wake late, a millisecond or so each time; a fade sleeps a hundred
    // times. What was slept past the deadline comes off the next pauses, so that the fades
    // keep the window's pace (but a page held up for long does not rush what follows).
    pause_owed_ms_ = std::max(deadline - emscripten_get_now(), -frame_ms);
}

const ScreenRect& WebHost::layout(int w, int h) {
    area_w_ = std::max(w, 1);
    area_h_ = std::max(h, 1);
    rect_ = fit_screen(area_w_, area_h_);
    return rect_;
}

bool WebHost::key(std::string_view name) {
    const uint16_t word = page_key(name);
    if (word) machine::the_machine().push_key(word);
    return word != 0;
}

void WebHost::pointer(int x, int y, uint8_t buttons) {
    buttons_ = buttons;
    machine::the_machine().queue_mouse(mouse_reading_at(rect_, x, y, buttons));
}

const machine::Frame& WebHost::snapshot() {
    machine::render_frame(machine::the_machine(), snapshot_frame_);
    to_rgba(snapshot_frame_, snapshot_rgba_);
    return snapshot_frame_;
}

const float* WebHost::render_audio(int frames, int rate) {
    auto& m = machine::the_machine();
    if (!stage_ || stage_->rate() != uint32_t(rate)) stage_.emplace(uint32_t(rate));
    stage_out_.resize(size_t(frames) * OutputStage::channels);
    if (m.sound_playing()) {
        stage_->render(stage_out_.data(), size_t(frames),
                       [&m](uint8_t* out, size_t n) { return m.render_sound(out, n); });
    } else {
        std::fill(stage_out_.begin(), stage_out_.end(), int16_t(0));
        stage_->reset();
    }
    audio_out_.resize(stage_out_.size());
    for (size_t i = 0; i < stage_out_.size(); ++i) audio_out_[i] = stage_out_[i] / 32768.0f;
    return audio_out_.data();
}

void WebHost::present_if_due() {
    auto& m = machine::the_machine();
    if (emscripten_get_now() - last_present_ms_ < frame_ms) return;
    if (!m.take_screen_dirty()) return;
    present();
}

void WebHost::present() {
    machine::render_frame(machine::the_machine(), frame_);
    to_rgba(frame_, rgba_);
    page_present(rgba_.data(), frame_.width, frame_.height);
    last_present_ms_ = emscripten_get_now();
}
