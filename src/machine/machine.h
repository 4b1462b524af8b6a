// A small model of the PC the magazine was written for: video memory behind a banked 64 KB
// window, the video modes it uses, the DAC, the text screen, keyboard and mouse driver state,
// the interrupt controller's mask, timer channel 0 with its vector, files, and a clock.
// The platform layer implements DOS, the BIOS and the kits on top of it; a host presents it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

constexpr uint32_t video_memory_size = 1u << 20;  // the card's 1 MiB
constexpr uint32_t window_size = 1u << 16;        // the window at A000h
constexpr uint32_t pit_frequency = 1193180;       // timer input clock, Hz

enum class VideoMode : uint16_t {
    Text80x25 = 0x03,      // BIOS mode 03h
    Vga640x480x16 = 0x12,  // the SVGA kit's card menu
    Vga320x200 = 0x13,     // BIOS mode 13h
    Svga640x480 = 0x101,   // the kit's 640 x 480 x 256 (VBE mode 101h)
};

// The process ends (DOS function 4Ch): unwinds to the host's main.
struct ProcessExit {
    int code;
};

// One reading of the mouse: position in driver units before the driver's range clamps it,
// and the buttons (bit 0 left, bit 1 right, bit 2 middle).
struct MouseReading {
    int x = 0;
    int y = 0;
    uint8_t buttons = 0;
};

// What the timer's samples drive, for a host to make of them what a listener heard.
enum class SoundKind : uint8_t {
    none,               // nothing: silence
    parallel_dac,       // an 8-bit DAC on a printer port (Covox): the sample's level, held
    sound_blaster,      // the Sound Blaster's DAC: the same, through the card's output stage
    sound_blaster_pro,  // the Sound Blaster Pro's DAC, through its output filter
    pc_speaker,         // the PC speaker: a pulse of the timer's ticks every sample period
};

// What the sound device plays: unsigned 8-bit samples, interleaved when stereo, one every
// `divisor` ticks of the timer.
struct SoundOutput {
    int channels = 1;
    SoundKind kind = SoundKind::none;
    uint16_t divisor = 0;  // 0 means 65,536, as the timer counts
    // The PC speaker: for each sample, how many of the period's ticks the speaker is on.
    std::array<uint16_t, 256> pulse_ticks{};

    uint32_t rate() const { return pit_frequency / (divisor ? divisor : 65536u); }
    uint32_t ticks() const { return divisor ? divisor : 65536u; }
    bool operator==(const SoundOutput&) const = default;
};

// Whoever owns the timer interrupt (vector 08h). The system's own handler only keeps time;
// a music player renders its device's samples in it.
struct TimerVector {
    std::string owner = "system";
    // Fills frames of sound at the timer's rate; empty for a handler that plays nothing.
    std::function<void(uint8_t* out, size_t frames)> render;
    SoundOutput output;
};

// What a host gives the machine.
class Host {
  public:
    virtual ~Host() = default;
    // The program waits for input and the machine has none queued: return when something may
    // have arrived (an event, the next frame, the next script line).
    virtual void wait_for_input() = 0;
    // The program pauses (the busy loops of the original): this much time passes.
    virtual void pause(uint64_t nanoseconds) = 0;
    // A byte was printed to the text screen.
    virtual void text_output(uint8_t) {}
    // A byte written to standard error: on the text screen like any other, and to the host's
    // own standard error where it mirrors the screen.
    virtual void error_output(uint8_t byte) { text_output(byte); }
    // A line of text (code page 437) that a graphics screen shows, such as the SVGA kit's card
    // menu, for hosts that mirror the screen on a terminal.
    virtual void screen_text(std::string_view) {}
    // One event of what the platform saw, for the trace.
    virtual void trace(std::string_view) {}
};

struct TextScreen {
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    std::array<uint8_t, columns * rows> chars{};
    std::array<uint8_t, columns * rows> attributes{};
    int cursor_column = 0;
    int cursor_row = 0;
};

struct MouseDriver {
    MouseReading current;  // the last reading handed out
    std::deque<MouseReading> pending;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 479;
    int cursor_level = -1;  // the driver's own cursor shows at 0; we never draw it
};

struct Pic {
    uint8_t mask = 0xB8;  // as the BIOS leaves it: timer, keyboard, cascade, IRQ 6 open
    int init_step = 0;    // 0: not initialising; 1-3: the next ICW to come on port 21h
    std::array<uint8_t, 4> init_words{};
};

struct Pit {
    uint16_t divisor = 0;  // channel 0; 0 means 65,536
    bool low_byte_next = true;
    uint8_t low_byte = 0;
};

class Machine {
  public:
    Machine();

    void attach(Host* host) { host_ = host; }
    // Back to the state after power-on (for tests that run the program again, and the fuzz
    // targets before every input). Clears only the banks of video memory that were written.
    void reset();
    Host* host() const { return host_; }
    void trace(std::string_view event);

    // --- video ---
    void set_mode(VideoMode mode);  // clears video memory and loads the mode's default DAC
    VideoMode mode() const { return mode_; }
    void set_display(bool on);
    bool display_on() const { return display_on_; }
    void set_bank(uint8_t bank);  // the SVGA kit's bank switch
    uint8_t bank() const { return bank_; }
    // Window access at A000h. A bank past the card's memory maps nothing: writes are dropped,
    // reads give FFh.
    void window_write(uint16_t offset, uint8_t value) {
        uint32_t linear = uint32_t(bank_) * window_size + offset;
        if (linear < video_memory_size) {
            vram_[linear] = value;
            written_banks_ |= uint16_t(1u << (linear >> 16));
            screen_dirty_ = true;
        }
    }
    uint8_t window_read(uint16_t offset) const {
        uint32_t linear = uint32_t(bank_) * window_size + offset;
        return linear < video_memory_size ? vram_[linear] : 0xFF;
    }
    const std::vector<uint8_t>& video_memory() const { return vram_; }
    // For the kits' own drawing. Writes through it are not seen one by one, so from then on
    // every clear of video memory is a whole one.
    std::vector<uint8_t>& writable_video_memory() {
        written_directly_ = true;
        return vram_;
    }
    // The video BIOS's 8 x 16 character set, for text drawn by the BIOS and the kits.
    const uint8_t* rom_font() const;

    // --- DAC ---
    void port_out(uint16_t port, uint8_t value) {
        // The DAC's data port on its own: a fade writes it 49,152 times.
        if (port == 0x3C9)
            write_dac_data(value);
        else
            other_port_out(port, value);
    }
    uint8_t port_in(uint16_t port);
    const std::array<uint8_t, 768>& dac() const { return dac_; }

    // --- text screen (DOS output) ---
    void print_char(uint8_t c, bool standard_error = false);
    // Tells the host a line of text that the graphics screen shows.
    void mirror_screen_text(std::string_view line) {
        if (host_) host_->screen_text(line);
    }
    const TextScreen& text() const { return text_; }

    // --- keyboard: BIOS words, scan code in the high byte, character in the low ---
    void push_key(uint16_t key) { keys_.push_back(key); }
    bool key_waiting() const { return !keys_.empty(); }
    uint16_t pop_key();  // only when one is waiting

    // --- mouse driver ---
    void mouse_reset();
    void mouse_show() { ++mouse_.cursor_level; }
    void mouse_hide() { --mouse_.cursor_level; }
    void mouse_set_x_range(int lo, int hi);
    void mouse_set_y_range(int lo, int hi);
    // Function 3: the next queued reading, or after a wait the current one. The position comes
    // clamped to the ranges, in driver units.
    MouseReading mouse_read();
    // Hosts queue what the mouse did; consecutive moves with the same buttons merge.
    void queue_mouse(const MouseReading& reading);
    const MouseDriver& mouse() const { return mouse_; }

    // --- interrupt controller, timer ---
    uint8_t pic_mask() const { return pic_.mask; }
    uint16_t timer_divisor() const { return pit_.divisor; }
    // Vector 08h. The vector is read by the host's sound thread, so it is swapped under a lock.
    TimerVector timer_vector() const;
    void set_timer_vector(TimerVector vector);
    // The device's mixing rate: samples per second of the timer at its divisor.
    uint32_t timer_rate() const { return pit_frequency / (pit_.divisor ? pit_.divisor : 65536u); }
    // Renders frames of the timer's sound into out (frames * channels bytes) and says what
    // they are, both under one lock. Silence (80h) when the timer is the system's. Called from
    // the host's sound thread.
    SoundOutput render_sound(uint8_t* out, size_t frames);
    SoundOutput sound_output() const;
    bool sound_playing() const;  // the timer's owner renders sound

    // --- clock ---
    uint64_t now_ns() const { return clock_ns_; }
    void advance_clock(uint64_t ns) { clock_ns_ += ns; }
    void pause(uint64_t ns);

    // --- the host ---
    // Lets the host deliver what has happened; returns when something may have arrived.
    void wait_for_input() { host_->wait_for_input(); }
    bool vga_present = true;
    bool close_requested = false;  // the user closed the window
    bool take_screen_dirty() {
        bool dirty = screen_dirty_;
        screen_dirty_ = false;
        return dirty;
    }
    void mark_screen_dirty() { screen_dirty_ = true; }

  private:
    void write_dac_data(uint8_t value) {  // red, green, blue, then on to the next entry
        dac_[dac_write_index_ * 3 + dac_write_component_] = value & 0x3F;
        ++dac_writes_untraced_;
        if (++dac_write_component_ == 3) {
            dac_write_component_ = 0;
            ++dac_write_index_;
        }
        screen_dirty_ = true;
    }
    void other_port_out(uint16_t port, uint8_t value);
    void flush_dac_trace();
    void clear_video_memory();
    void load_default_dac(VideoMode mode);
    void scroll_text();

    Host* host_ = nullptr;
    std::vector<uint8_t> vram_;
    // The 64 KB banks written through the window since the last clear (bit n: bank n); the
    // rest is still 0. Clearing the whole 1 MiB costs more than most inputs of a fuzz target.
    uint16_t written_banks_ = 0;
    bool written_directly_ = false;
    VideoMode mode_ = VideoMode::Text80x25;
    bool display_on_ = true;
    uint8_t bank_ = 0;
    bool screen_dirty_ = true;

    std::array<uint8_t, 768> dac_{};
    uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
    int dac_write_component_ = 0, dac_read_component_ = 0;
    uint32_t dac_writes_untraced_ = 0;

    TextScreen text_;
    std::deque<uint16_t> keys_;
    MouseDriver mouse_;
    Pic pic_;
    Pit pit_;
    mutable std::mutex timer_lock_;
    TimerVector timer_vector_;
    uint64_t clock_ns_ = 0;
};

// The one machine of the process.
Machine& the_machine();

}  // namespace machine
