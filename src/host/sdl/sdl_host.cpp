#include "host/sdl/sdl_host.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "host/common/text_mirror.h"

using Clock = Video::Clock;

SdlHost::~SdlHost() {
    flush_text();
    // The reader thread wakes the event loop: it ends before SDL does.
    terminal_.stop();
    audio_.close();
    video_.close();
    SDL_Quit();
    Terminal::restore();
}

void SdlHost::start() {
    SDL_Init(SDL_INIT_EVENTS);
    const bool window = video_.open();
    machine::the_machine().vga_present = window;
    // Without a screen the program ends before its music starts.
    if (window) audio_.open();
    terminal_.start(STDIN_FILENO, [wake = SDL_RegisterEvents(1)] {
        SDL_Event e{};
        e.type = wake;
        SDL_PushEvent(&e);
    });
}

void SdlHost::text_output(uint8_t byte) {
    mirror_text_byte(text_pending_, byte);
    if (byte == '\n') flush_text();
}

void SdlHost::flush_text() {
    if (text_pending_.empty()) return;
    std::fwrite(text_pending_.data(), 1, text_pending_.size(), stdout);
    std::fflush(stdout);
    text_pending_.clear();
}

void SdlHost::wait_for_input() {
    flush_text();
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
    auto& m = machine::the_machine();
    m.advance_clock(nanoseconds);
    // Short pauses add up: sleeping for each of them would cost more than it waits.
    pause_owed_ns_ += nanoseconds;
    if (pause_owed_ns_ < 4'000'000) return;
    const auto deadline = Clock::now() + std::chrono::nanoseconds(pause_owed_ns_);
    pause_owed_ns_ = 0;
    for (;;) {
        video_.present_if_due();
        if (video_.is_open()) pump_events(0);
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, video_.frame_time()));
    }
    take_terminal_keys();
}

void SdlHost::take_terminal_keys() {
    auto& m = machine::the_machine();
    for (uint16_t key : terminal_.take_keys()) m.push_key(key);
}

void SdlHost::pump_events(int timeout_ms) {
    SDL_Event e;
    if (timeout_ms > 0 && SDL_WaitEventTimeout(&e, timeout_ms)) handle_event(e);
    while (SDL_PollEvent(&e)) handle_event(e);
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
