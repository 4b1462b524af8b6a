#include "host/sdl/sdl_host.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "host/common/text_mirror.h"

using Clock = Video::Clock;
using namespace std::chrono_literals;

namespace {

// Pauses with no more than this much of the program's own work between them make one paced
// wait (a fade's 16,384 steps, the music's ramp): the work counts toward the wait instead of
// adding to it. A longer stretch of work starts the next wait afresh.
constexpr Clock::duration same_wait = 50ms;

// A pause sleeps only when its deadline is at least this far ahead.
constexpr Clock::duration least_sleep = 2ms;

}  // namespace

SdlHost::~SdlHost() {
    flush_text();
    // The reader thread wakes the event loop: it ends before SDL does.
    terminal_.stop();
    audio_.close();
    video_.close();
    // A display that is gone leaves SDL's video in pieces that cannot be taken apart.
    if (!video_.lost()) SDL_Quit();
    Terminal::restore();
}

void SdlHost::start(const WindowIcon& icon) {
    SDL_Init(SDL_INIT_EVENTS);
    const bool window = video_.open(icon);
    machine::the_machine().vga_present = window;
    // Without a screen the program ends before its music starts.
    if (window) audio_.open();
    terminal_.start(STDIN_FILENO, [wake = SDL_RegisterEvents(1)] {
        SDL_Event e{};
        e.type = wake;
        SDL_PushEvent(&e);
    });
}

int SdlHost::exit_code(int code) {
    flush_text();
    if (!video_.lost()) return code;
    std::fprintf(stderr, "QZ#13.EXE: the connection to the display was lost\n");
    return display_connection_lost;
}

void SdlHost::text_output(uint8_t byte) {
    mirror_text_byte(text_pending_, byte);
    if (byte == '\n') flush_text();
}

void SdlHost::error_output(uint8_t byte) {
    // Standard output first, so that the two come in the order they were written.
    flush_text();
    mirror_text_byte(error_pending_, byte);
    if (byte == '\n') flush_text();
}

void SdlHost::screen_text(std::string_view line) {
    for (char c : line) mirror_text_byte(text_pending_, uint8_t(c));
    text_pending_ += '\n';
    flush_text();
}

void SdlHost::flush_text() {
    for (auto [text, stream] : {std::pair{&text_pending_, stdout}, {&error_pending_, stderr}}) {
        if (text->empty()) continue;
        std::fwrite(text->data(), 1, text->size(), stream);
        std::fflush(stream);
        text->clear();
    }
}

void SdlHost::wait_for_input() {
    flush_text();
    pacing_ = false;
    auto& m = machine::the_machine();
    video_.present_if_due();
    if (video_.is_open()) {
        // With the screen still to be shown, or a button held down (which counts as a new click
        // at every poll), come back by the next frame; otherwise sleep until something happens.
        int timeout = 500;
        if (m.take_screen_dirty()) {
            m.mark_screen_dirty();
            const auto due = video_.next_frame() - Clock::now();
            timeout = int(std::clamp<long long>(
                std::chrono::ceil<std::chrono::milliseconds>(due).count(), 1, 500));
        } else if (input_.button_held()) {
            timeout =
                int(std::chrono::ceil<std::chrono::milliseconds>(video_.frame_time()).count());
        }
        pump_events(timeout);
    } else if (video_.lost()) {
        // The program is on its way out (check_display asked it to leave).
        check_display();
    } else {
        if (!terminal_.keys_may_come()) {
            Terminal::restore();
            std::fprintf(stderr,
                         "QZ#13.EXE: no key can come: there is no window and standard input has "
                         "ended\n");
            throw machine::ProcessExit{2};
        }
        terminal_.wait(std::chrono::milliseconds(500));
        pump_events(0);  // Ctrl+C arrives as SDL's quit event even without a window
    }
    take_terminal_keys();
}

void SdlHost::pause(uint64_t nanoseconds) {
    machine::the_machine().advance_clock(nanoseconds);
    const auto now = Clock::now();
    if (!pacing_ || now - pause_returned_ > same_wait) pace_deadline_ = now;
    pacing_ = true;
    pace_deadline_ += std::chrono::nanoseconds(nanoseconds);
    if (pace_deadline_ - now >= least_sleep) {
        // Presenting and a busy machine take from the time to sleep, never add to the wait.
        for (;;) {
            video_.present_if_due();
            if (video_.is_open()) pump_events(0);
            const auto at = Clock::now();
            if (at >= pace_deadline_) break;
            // Up early only for a frame still to come.
            const auto frame = video_.next_frame();
            std::this_thread::sleep_until(frame > at ? std::min(pace_deadline_, frame)
                                                     : pace_deadline_);
        }
    } else if (now >= video_.next_frame()) {
        // Behind time: no sleep, but the screen and the events keep going at the frame rate.
        video_.present_if_due();
        if (video_.is_open()) pump_events(0);
    }
    take_terminal_keys();
    pause_returned_ = Clock::now();
}

void SdlHost::take_terminal_keys() {
    auto& m = machine::the_machine();
    for (uint16_t key : terminal_.take_keys()) m.push_key(key);
}

void SdlHost::pump_events(int timeout_ms) {
    SDL_Event e;
    if (timeout_ms > 0 && SDL_WaitEventTimeout(&e, timeout_ms)) handle_event(e);
    while (!video_.lost() && SDL_PollEvent(&e)) handle_event(e);
    check_display();
}

void SdlHost::check_display() {
    if (video_.lost()) machine::the_machine().close_requested = true;
}

void SdlHost::handle_event(const SDL_Event& e) {
    auto& m = machine::the_machine();
    switch (e.type) {
        case SDL_QUIT:
            m.close_requested = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED)
                m.mark_screen_dirty();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            m.mark_screen_dirty();
            break;
        case SDL_KEYDOWN: {
            // The window's own keys: Alt+Enter and F12.
            const SDL_Keycode k = e.key.keysym.sym;
            if ((e.key.keysym.mod & KMOD_ALT) && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) {
                if (!e.key.repeat) video_.toggle_fullscreen();
            } else if (k == SDLK_F12) {
                if (!e.key.repeat) video_.save_screenshot();
            } else {
                input_.handle(e, video_.screen_rect());
            }
            break;
        }
        default:
            input_.handle(e, video_.screen_rect());
            break;
    }
}
