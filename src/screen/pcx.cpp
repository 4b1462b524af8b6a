#include "screen/pcx.h"

#include <array>

#include "data/builtin.h"
#include "input/mouse.h"
#include "platform/bios.h"
#include "platform/video_window.h"
#include "screen/palette.h"

PcxStreamState pcx_stream{};

namespace {

constexpr uint32_t header_size = 128;
constexpr uint32_t screen_pixels = uint32_t(screen_width) * screen_height;
// A stream that runs past the card's memory is not written further, and the bank number
// never wraps round onto the screen again.
constexpr uint8_t banks_of_memory = 16;

bool is_run(uint8_t code) {
    return (code & 0xC0) == 0xC0;
}
uint16_t run_length(uint8_t code) {
    return (code & 0x3F) == 0 ? 1 : code & 0x3F;
}

// Writes one pixel and steps on, selecting the next bank at once when the window wraps.
inline void write_pixel(ScreenPos& pos, uint8_t colour) {
    if (pos.bank >= banks_of_memory) return;
    video_write(pos.offset, colour);
    if (step_forward(pos)) select_bank(pos.bank);
}

void write_run(ScreenPos& pos, uint16_t count, uint8_t colour) {
    for (uint16_t i = 0; i < count; ++i) write_pixel(pos, colour);
}

uint32_t linear(const ScreenPos& p) {
    return uint32_t(p.bank) << 16 | p.offset;
}

}  // namespace

void reset_pcx_stream() {
    pcx_stream = {{0, 0}, ResumeState::Normal, 0, true, 0};
}

void draw_background() {
    screen_redrawn = 1;
    static const std::array<uint8_t, 768> black{};
    write_whole_dac(black.data());

    ScreenPos pos{0, 0};
    select_bank(0);
    // Only the pixel data is read; the picture's own palette is the menu palette.
    uint32_t i = header_size;
    while (i < background_pcx_size) {
        uint8_t code = background_pcx[i++];
        if (is_run(code)) {
            if (i >= background_pcx_size) break;
            write_run(pos, run_length(code), background_pcx[i++]);
        } else {
            write_pixel(pos, code);
        }
        // A run that crosses the end of the screen is written whole.
        if (linear(pos) >= screen_pixels) break;
    }
}

void decode_pcx_block(const uint8_t* block, uint16_t length) {
    PcxStreamState& s = pcx_stream;
    if (length == 0) return;  // the empty last block of a stream of whole blocks
    uint32_t i = 0;
    if (s.first_block) {
        s.first_block = false;
        // A block too short for the field has no height to tell.
        const uint16_t height = length >= 16 ? uint16_t(block[14] | block[15] << 8) : 0;
        s.picture_height = height;
        if (height == 200) {
            bios_set_video_mode(0x13);
            row_length = 320;
            screen_off();  // the mode set turned the display back on
        }
        i = header_size;
        if (i >= length) return;  // nothing but header
    }

    select_bank(s.position.bank);
    if (s.resume == ResumeState::AwaitRunValue) {
        write_run(s.position, s.pending_count, block[i++]);
        s.resume = ResumeState::Normal;
    }
    while (i < length) {
        uint8_t code = block[i++];
        if (!is_run(code)) {
            write_pixel(s.position, code);
            continue;
        }
        if (i == length) {
            s.pending_count = run_length(code);
            s.resume = ResumeState::AwaitRunValue;
            return;
        }
        write_run(s.position, run_length(code), block[i++]);
    }
}
