#include "host/headless/headless_host.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "codec/cp437.h"
#include "control/startup.h"
#include "host/common/png_writer.h"
#include "host/common/text_mirror.h"
#include "machine/display.h"
#include "machine/keyboard.h"

namespace {

// A named key of the script: its BIOS word (scan code high, character low), or 0.
uint16_t named_key(const std::string& name) {
    if (name == "esc") return machine::keys::escape;
    if (name == "enter") return machine::keys::enter;
    if (name == "space") return machine::keys::space;
    if (name == "tab") return machine::keys::tab;
    if (name == "backspace") return machine::keys::backspace;
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 12)
            return machine::keys::function(n);
    }
    return 0;
}

bool parse_int(const std::string& s, int* v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

HeadlessHost::HeadlessHost(std::istream& script, std::ostream& out, const HeadlessOptions& options)
    : script_(script), out_(out), options_(options) {
    if (!options_.trace_path.empty()) {
        trace_.open(options_.trace_path, std::ios::trunc);
        if (!trace_) throw Error{"cannot write the trace " + options_.trace_path};
    }
    // Until the music starts the device plays nothing: an empty recording at the timer's rate.
    auto& m = machine::the_machine();
    if (!options_.wav_path.empty()) {
        if (!wav_.open(options_.wav_path, m.timer_rate(), 1))
            throw Error{"cannot write the recording " + options_.wav_path};
        recording_ = true;
    }
    if (!options_.listen_path.empty()) {
        if (!listen_.open(options_.listen_path, listen_rate, OutputStage::channels))
            throw Error{"cannot write the recording " + options_.listen_path};
        listening_ = true;
    }
}

HeadlessHost::~HeadlessHost() {
    wav_.close();
    listen_.close();
}

void HeadlessHost::trace(std::string_view event) {
    if (trace_.is_open()) trace_ << event << '\n';
}

void HeadlessHost::text_output(uint8_t byte) {
    std::string s;
    mirror_text_byte(s, byte);
    out_ << s;
}

void HeadlessHost::advance(uint64_t ns) {
    auto& m = machine::the_machine();
    m.advance_clock(ns);
    if (!recording_ && !listening_) return;
    // The device plays only while the player owns the timer; so do the recordings.
    if (!m.sound_playing()) {
        pending_frames_ = 0;
        stage_.reset();
        return;
    }
    if (listening_)
        record_listener(ns);
    else
        record_device(ns);
}

// The device's samples at its rate, as the virtual clock runs.
void HeadlessHost::record_device(uint64_t ns) {
    auto& m = machine::the_machine();
    const uint32_t rate = m.timer_rate();
    pending_frames_ += double(ns) * rate / 1e9;
    size_t frames = size_t(pending_frames_);
    pending_frames_ -= double(frames);
    std::vector<uint8_t> buffer;
    while (frames > 0) {
        size_t n = std::min<size_t>(frames, 4096);
        buffer.resize(n * 2);
        const machine::SoundOutput format = m.render_sound(buffer.data(), n);
        wav_.write(buffer.data(), n, format.rate(), format.channels);
        frames -= n;
    }
}

// What the listener hears at 48 kHz; the output stage asks the device for its samples as it
// needs them, and those are the device's recording.
void HeadlessHost::record_listener(uint64_t ns) {
    auto& m = machine::the_machine();
    pending_frames_ += double(ns) * listen_rate / 1e9;
    size_t frames = size_t(pending_frames_);
    pending_frames_ -= double(frames);
    auto device = [&](uint8_t* out, size_t n) {
        const machine::SoundOutput format = m.render_sound(out, n);
        if (recording_) wav_.write(out, n, format.rate(), format.channels);
        return format;
    };
    std::vector<int16_t> buffer;
    while (frames > 0) {
        size_t n = std::min<size_t>(frames, 4096);
        buffer.resize(n * OutputStage::channels);
        stage_.render(buffer.data(), n, device);
        listen_.write(buffer.data(), n, listen_rate, OutputStage::channels);
        frames -= n;
    }
}

void HeadlessHost::pause(uint64_t nanoseconds) {
    advance(nanoseconds);
}

void HeadlessHost::wait_for_input() {
    std::string line;
    for (;;) {
        out_.flush();
        if (!std::getline(script_, line)) throw ScriptEnded{};
        ++line_number_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line = line.substr(first);
        break;
    }
    machine::the_machine().trace("script " + line);
    run_line(line);
}

void HeadlessHost::run_line(const std::string& line) {
    auto& m = machine::the_machine();
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::string rest;
    std::getline(words, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    auto fail = [&](const std::string& why) -> void {
        throw Error{"script line " + std::to_string(line_number_) + ": " + why + ": " + line};
    };

    if (command == "key" || command == "type") {
        if (rest.empty()) fail("no key given");
        if (command == "key") {
            if (uint16_t k = named_key(rest)) {
                m.push_key(k);
                return;
            }
        }
        for (size_t pos = 0; pos < rest.size();) {
            const std::optional<uint8_t> c = cp437::from_utf8(rest, pos);
            if (!c) fail("a character code page 437 does not have");
            m.push_key(machine::keys::for_character(*c));
            if (command == "key" && pos != rest.size())
                fail("one character, or esc, enter, space, f1-f12");
        }
    } else if (command == "move" || command == "click" || command == "rclick") {
        std::istringstream args(rest);
        std::string xs, ys, extra;
        int x, y;
        if (!(args >> xs >> ys) || (args >> extra) || !parse_int(xs, &x) || !parse_int(ys, &y) ||
            x < 0 || y < 0)
            fail("needs X Y in pixels");
        uint8_t held = m.mouse().pending.empty() ? m.mouse().current.buttons
                                                 : m.mouse().pending.back().buttons;
        if (command == "move") {
            m.queue_mouse({x * 2, y * 2, held});
        } else {
            uint8_t button = command == "click" ? 1 : 2;
            m.queue_mouse({x * 2, y * 2, uint8_t(held & ~button)});
            m.queue_mouse({x * 2, y * 2, uint8_t(held | button)});
            m.queue_mouse({x * 2, y * 2, uint8_t(held & ~button)});
        }
    } else if (command == "snap") {
        if (rest.empty() || rest.find('/') != std::string::npos) fail("needs a NAME without '/'");
        machine::Frame frame;
        machine::render_frame(m, frame);
        std::string error;
        if (!write_png(options_.snapshot_dir + "/" + rest + ".png", frame, &error)) fail(error);
    } else if (command == "wait") {
        char* end = nullptr;
        double seconds = std::strtod(rest.c_str(), &end);
        if (rest.empty() || *end != '\0' || !(seconds >= 0) || seconds > 86400)
            fail("needs seconds");
        advance(uint64_t(std::llround(seconds * 1e9)));
    } else {
        fail("unknown command");
    }
}

int run_headless(std::istream& script, std::ostream& out, std::ostream& err,
                 const HeadlessOptions& options) {
    auto& m = machine::the_machine();
    try {
        HeadlessHost host(script, out, options);
        m.attach(&host);
        m.vga_present = options.vga;
        try {
            program_entry();
        } catch (const machine::ProcessExit& e) {
            m.attach(nullptr);
            out << "exit " << e.code << std::endl;
            return e.code;
        } catch (const ScriptEnded&) {
            m.attach(nullptr);
            out << "script ended" << std::endl;
            return 3;
        }
    } catch (const HeadlessHost::Error& e) {
        m.attach(nullptr);
        out.flush();
        err << "qz13-headless: " << e.message << std::endl;
        return 2;
    }
    return 0;  // the entry procedure never returns
}
