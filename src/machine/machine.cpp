#include "machine/machine.h"

#include <algorithm>
#include <cstring>

#include "machine/vga_rom_font.h"

namespace machine {

Machine& the_machine() {
    static Machine m;
    return m;
}

Machine::Machine() : vram_(video_memory_size, 0) {
    reset();
}

void Machine::reset() {
    clear_video_memory();
    mode_ = VideoMode::Text80x25;
    display_on_ = true;
    bank_ = 0;
    screen_dirty_ = true;
    load_default_dac(mode_);
    dac_write_index_ = dac_read_index_ = 0;
    dac_write_component_ = dac_read_component_ = 0;
    dac_writes_untraced_ = 0;
    text_ = TextScreen{};
    text_.chars.fill(0x20);
    text_.attributes.fill(0x07);
    keys_.clear();
    mouse_ = MouseDriver{};
    pic_ = Pic{};
    pit_ = Pit{};
    {
        std::lock_guard lock(timer_lock_);
        timer_vector_ = TimerVector{};
    }
    clock_ns_ = 0;
    vga_present = true;
    close_requested = false;
}

void Machine::trace(std::string_view event) {
    flush_dac_trace();
    if (host_) host_->trace(event);
}

void Machine::flush_dac_trace() {
    if (dac_writes_untraced_ == 0 || !host_) return;
    std::string line = "dac " + std::to_string(dac_writes_untraced_);
    dac_writes_untraced_ = 0;
    host_->trace(line);
}

// --- video ---

// memset rather than std::fill: with the sanitizers' checks on, std::fill stays a loop over
// every byte.
void Machine::clear_video_memory() {
    if (written_directly_) {
        std::memset(vram_.data(), 0, vram_.size());
        written_banks_ = 0;
        return;
    }
    static_assert(video_memory_size / window_size <= 16, "a bit of written_banks_ a bank");
    for (uint32_t bank = 0; written_banks_ != 0; ++bank, written_banks_ >>= 1)
        if (written_banks_ & 1) std::memset(vram_.data() + bank * window_size, 0, window_size);
}

namespace {

// The EGA's 64 colours (bits: 0 blue, 1 green, 2 red at 2/3, 3-5 the same at 1/3), which the
// 16-colour and text modes show through the attribute controller.
void ega_colour(int i, uint8_t* rgb) {
    auto level = [&](int hi_bit, int lo_bit) {
        return uint8_t(((i >> hi_bit) & 1) * 42 + ((i >> lo_bit) & 1) * 21);
    };
    rgb[0] = level(2, 5);
    rgb[1] = level(1, 4);
    rgb[2] = level(0, 3);
}

}  // namespace

void Machine::load_default_dac(VideoMode mode) {
    dac_.fill(0);
    if (mode == VideoMode::Text80x25 || mode == VideoMode::Vga640x480x16) {
        for (int i = 0; i < 64; ++i) ega_colour(i, &dac_[i * 3]);
        return;
    }
    // The 256-colour modes: the 16 CGA colours, a grey ramp, then hues in three intensities.
    static const int attribute_map[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) ega_colour(attribute_map[i], &dac_[i * 3]);
    for (int i = 0; i < 16; ++i) {
        uint8_t g = uint8_t(i * 63 / 15);
        dac_[(16 + i) * 3] = dac_[(16 + i) * 3 + 1] = dac_[(16 + i) * 3 + 2] = g;
    }
    const int levels[3][2] = {{0, 63}, {28, 63}, {45, 63}};
    for (int band = 0; band < 9; ++band) {
        const int lo = levels[band / 3][0], hi = levels[band / 3][1];
        const int scale = band % 3;  // full, dim, dark
        for (int h = 0; h < 24; ++h) {
            // Around the colour wheel in 24 steps: each component rises, holds and falls.
            auto ramp = [&](int phase) {
                int p = (h + phase) % 24;
                int v = p < 4    ? lo + (hi - lo) * p / 4
                        : p < 12 ? hi
                        : p < 16 ? hi - (hi - lo) * (p - 12) / 4
                                 : lo;
                return uint8_t(v * (3 - scale) / 3);
            };
            int index = 32 + band * 24 + h;
            if (index > 247) break;
            dac_[index * 3] = ramp(0);
            dac_[index * 3 + 1] = ramp(16);
            dac_[index * 3 + 2] = ramp(8);
        }
    }
}

const uint8_t* Machine::rom_font() const {
    return vga_rom_font;
}

void Machine::set_mode(VideoMode mode) {
    static const char* names[] = {"03", "12", "13", "101"};
    const char* name = mode == VideoMode::Text80x25       ? names[0]
                       : mode == VideoMode::Vga640x480x16 ? names[1]
                       : mode == VideoMode::Vga320x200    ? names[2]
                                                          : names[3];
    trace(std::string("mode ") + name);
    mode_ = mode;
    clear_video_memory();
    load_default_dac(mode);
    display_on_ = true;  // a mode set turns the output back on
    bank_ = 0;
    if (mode == VideoMode::Text80x25) {
        text_.chars.fill(0x20);
        text_.attributes.fill(0x07);
        text_.cursor_column = text_.cursor_row = 0;
    }
    screen_dirty_ = true;
}

void Machine::set_display(bool on) {
    trace(on ? "display on" : "display off");
    display_on_ = on;
    screen_dirty_ = true;
}

void Machine::set_bank(uint8_t bank) {
    trace("bank " + std::to_string(bank));
    bank_ = bank;
}

// --- ports: DAC, interrupt controller, timer ---

namespace {

// The traces of the rarer ports, out of other_port_out: a fade sets the DAC's index 16,384
// times, and a buffer on the function's own stack would cost each of those calls.
[[gnu::noinline]] void trace_pic_init(Machine& m, const std::array<uint8_t, 4>& words) {
    char line[32];
    std::snprintf(line, sizeof line, "pic-init %02X %02X %02X %02X", words[0], words[1], words[2],
                  words[3]);
    m.trace(line);
}

[[gnu::noinline]] void trace_pic_mask(Machine& m, uint8_t mask) {
    char line[16];
    std::snprintf(line, sizeof line, "pic-mask %02X", mask);
    m.trace(line);
}

[[gnu::noinline]] void trace_timer_divisor(Machine& m, uint16_t divisor) {
    m.trace("timer-divisor " + std::to_string(divisor));
}

}  // namespace

void Machine::other_port_out(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C8:  // DAC write index
            dac_write_index_ = value;
            dac_write_component_ = 0;
            break;
        case 0x3C7:  // DAC read index
            dac_read_index_ = value;
            dac_read_component_ = 0;
            break;
        case 0x20:  // PIC command: ICW1 starts an initialisation
            if (value & 0x10) {
                pic_.init_words[0] = value;
                pic_.init_step = 1;
            }
            break;
        case 0x21:
            if (pic_.init_step > 0) {
                pic_.init_words[pic_.init_step] = value;
                if (++pic_.init_step == 4) {
                    pic_.init_step = 0;
                    pic_.mask = 0;  // initialisation clears the mask
                    trace_pic_init(*this, pic_.init_words);
                }
            } else {
                pic_.mask = value;
                trace_pic_mask(*this, value);
            }
            break;
        case 0x43:  // PIT mode/command: a new count for channel 0 comes low byte first
            if ((value >> 6) == 0) pit_.low_byte_next = true;
            break;
        case 0x40:
            if (pit_.low_byte_next) {
                pit_.low_byte = value;
                pit_.low_byte_next = false;
            } else {
                pit_.divisor = uint16_t(pit_.low_byte | value << 8);
                pit_.low_byte_next = true;
                trace_timer_divisor(*this, pit_.divisor);
            }
            break;
        default:
            break;
    }
}

uint8_t Machine::port_in(uint16_t port) {
    switch (port) {
        case 0x3C9: {
            uint8_t v = dac_[dac_read_index_ * 3 + dac_read_component_];
            if (++dac_read_component_ == 3) {
                dac_read_component_ = 0;
                ++dac_read_index_;
            }
            return v;
        }
        case 0x21:
            return pic_.mask;
        default:
            return 0xFF;
    }
}

// --- text screen ---

void Machine::scroll_text() {
    const int cols = TextScreen::columns;
    std::memmove(text_.chars.data(), text_.chars.data() + cols, cols * (TextScreen::rows - 1));
    std::memmove(text_.attributes.data(), text_.attributes.data() + cols,
                 cols * (TextScreen::rows - 1));
    std::fill(text_.chars.end() - cols, text_.chars.end(), uint8_t(0x20));
    std::fill(text_.attributes.end() - cols, text_.attributes.end(), uint8_t(0x07));
}

void Machine::print_char(uint8_t c, bool standard_error) {
    if (host_) {
        if (standard_error)
            host_->error_output(c);
        else
            host_->text_output(c);
    }
    switch (c) {
        case '\r':
            text_.cursor_column = 0;
            break;
        case '\n':
            if (++text_.cursor_row == TextScreen::rows) {
                scroll_text();
                text_.cursor_row = TextScreen::rows - 1;
            }
            break;
        case 7:  // bell
            break;
        case 8:
            if (text_.cursor_column > 0) --text_.cursor_column;
            break;
        default:
            text_.chars[text_.cursor_row * TextScreen::columns + text_.cursor_column] = c;
            if (++text_.cursor_column == TextScreen::columns) {
                text_.cursor_column = 0;
                if (++text_.cursor_row == TextScreen::rows) {
                    scroll_text();
                    text_.cursor_row = TextScreen::rows - 1;
                }
            }
            break;
    }
    if (mode_ == VideoMode::Text80x25) screen_dirty_ = true;
}

// --- keyboard ---

uint16_t Machine::pop_key() {
    uint16_t key = keys_.front();
    keys_.pop_front();
    return key;
}

// --- mouse driver ---

void Machine::mouse_reset() {
    // The driver hides its cursor and takes the mode's full screen as its range. Our mouse is
    // absolute, so the position stays where the host put it.
    mouse_.cursor_level = -1;
    mouse_.min_x = 0;
    mouse_.max_x = 639;
    mouse_.min_y = 0;
    mouse_.max_y = mode_ == VideoMode::Vga320x200 ? 199 : 479;
}

void Machine::mouse_set_x_range(int lo, int hi) {
    mouse_.min_x = std::min(lo, hi);
    mouse_.max_x = std::max(lo, hi);
}

void Machine::mouse_set_y_range(int lo, int hi) {
    mouse_.min_y = std::min(lo, hi);
    mouse_.max_y = std::max(lo, hi);
}

MouseReading Machine::mouse_read() {
    if (mouse_.pending.empty()) host_->wait_for_input();
    if (!mouse_.pending.empty()) {
        mouse_.current = mouse_.pending.front();
        mouse_.pending.pop_front();
    }
    MouseReading r = mouse_.current;
    r.x = std::clamp(r.x, mouse_.min_x, mouse_.max_x);
    r.y = std::clamp(r.y, mouse_.min_y, mouse_.max_y);
    return r;
}

void Machine::queue_mouse(const MouseReading& reading) {
    const MouseReading& last = mouse_.pending.empty() ? mouse_.current : mouse_.pending.back();
    if (!mouse_.pending.empty()) {
        // A move after a move: only where it ends matters. A press or release keeps its place.
        const size_t n = mouse_.pending.size();
        const MouseReading& before = n >= 2 ? mouse_.pending[n - 2] : mouse_.current;
        if (last.buttons == reading.buttons && before.buttons == reading.buttons) {
            mouse_.pending.back() = reading;
            return;
        }
    }
    if (last.x == reading.x && last.y == reading.y && last.buttons == reading.buttons) return;
    mouse_.pending.push_back(reading);
}

// --- timer ---

TimerVector Machine::timer_vector() const {
    std::lock_guard lock(timer_lock_);
    return timer_vector_;
}

void Machine::set_timer_vector(TimerVector vector) {
    std::string owner = vector.owner;
    {
        std::lock_guard lock(timer_lock_);
        timer_vector_ = std::move(vector);
    }
    trace("timer-vector " + owner);
}

SoundOutput Machine::sound_output() const {
    std::lock_guard lock(timer_lock_);
    return timer_vector_.output;
}

bool Machine::sound_playing() const {
    std::lock_guard lock(timer_lock_);
    return bool(timer_vector_.render);
}

SoundOutput Machine::render_sound(uint8_t* out, size_t frames) {
    std::lock_guard lock(timer_lock_);
    if (timer_vector_.render)
        timer_vector_.render(out, frames);
    else
        std::memset(out, 0x80, frames * size_t(timer_vector_.output.channels));
    return timer_vector_.output;
}

void Machine::pause(uint64_t ns) {
    if (host_) host_->pause(ns);
}

}  // namespace machine
