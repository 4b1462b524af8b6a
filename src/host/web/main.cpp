// The magazine in a page: main runs the program on the web host, and the page (page.js) calls
// the functions below for its events, its sound and its test interface.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "control/startup.h"
#include "host/common/text_mirror.h"
#include "host/web/web_host.h"

namespace {

WebHost host;
bool running = false;

EM_JS(void, page_exited, (int code, const char* message),
      { Module.qz13Page.exited(code, UTF8ToString(message)); });

// What the text screen says, without its blank lines and trailing blanks: after the exit
// sequence has set text mode, the message of a failure and nothing else.
std::string text_screen_lines() {
    const machine::TextScreen& t = machine::the_machine().text();
    std::string out;
    for (int row = 0; row < machine::TextScreen::rows; ++row) {
        std::string line;
        for (int col = 0; col < machine::TextScreen::columns; ++col)
            mirror_text_byte(line, t.chars[size_t(row * machine::TextScreen::columns + col)]);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) continue;
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

}  // namespace

extern "C" {

// Where the screen goes in an area of w × h CSS pixels: x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int* qz13_layout(int w, int h) {
    static int r[4];
    const ScreenRect& rect = host.layout(w, h);
    r[0] = rect.x, r[1] = rect.y, r[2] = rect.w, r[3] = rect.h;
    return r;
}

// A key pressed on the page (its KeyboardEvent.key); 1 when the magazine takes it.
EMSCRIPTEN_KEEPALIVE int qz13_key(const char* name) {
    return running && host.key(name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void qz13_pointer(int x, int y, int buttons) {
    if (running) host.pointer(x, y, uint8_t(buttons));
}

// The screen now, in native pixels: where its RGBA bytes are, its width and its height.
EMSCRIPTEN_KEEPALIVE const int* qz13_snapshot() {
    static int r[3];
    const machine::Frame& frame = host.snapshot();
    r[0] = int(reinterpret_cast<uintptr_t>(host.snapshot_rgba().data()));
    r[1] = frame.width;
    r[2] = frame.height;
    return r;
}

EMSCRIPTEN_KEEPALIVE const float* qz13_audio(int frames, int rate) {
    return host.render_audio(frames, rate);
}

// The video mode as the BIOS numbers it (03h, 12h, 13h, 101h).
EMSCRIPTEN_KEEPALIVE int qz13_mode() {
    return int(machine::the_machine().mode());
}

// 1 while the program waits for input and has taken all it was given.
EMSCRIPTEN_KEEPALIVE int qz13_waiting() {
    const auto& m = machine::the_machine();
    return running && host.waiting() && !m.key_waiting() && m.mouse().pending.empty() ? 1 : 0;
}

}  // extern "C"

int main() {
    auto& m = machine::the_machine();
    m.attach(&host);
    running = true;
    int code = 0;
    try {
        program_entry();
    } catch (const machine::ProcessExit& e) {
        code = e.code;
    }
    running = false;
    m.attach(nullptr);
    page_exited(code, text_screen_lines().c_str());
    return code;
}
