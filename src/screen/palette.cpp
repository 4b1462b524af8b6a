#include "screen/palette.h"

#include <chrono>

#include "platform/ports.h"
#include "platform/system.h"

using namespace std::chrono_literals;

Palette fade_palette{};
Palette fade_levels{};

namespace {

// The original paused with an empty countdown after every entry, so a fade's length depended
// on the processor; we pace the 64 x 256 entries to about 0.4 s on any machine.
constexpr auto fade_entry_pause =
    std::chrono::duration_cast<std::chrono::nanoseconds>(400ms) / (64 * 256);

// One step of a fade: every entry rewritten, index first, each component moved one level.
template <typename Move>
void fade_step(Move move) {
    for (int index = 0; index < 256; ++index) {
        port_out(0x3C8, uint8_t(index));
        for (int c = 0; c < 3; ++c) {
            uint8_t& level = fade_levels[size_t(index) * 3 + size_t(c)];
            move(level, fade_palette[size_t(index) * 3 + size_t(c)]);
            port_out(0x3C9, level);
        }
        pause_for(fade_entry_pause);
    }
}

}  // namespace

void fade_out() {
    fade_levels = fade_palette;
    for (int step = 0; step < 64; ++step)
        fade_step([](uint8_t& level, uint8_t) {
            if (level != 0) --level;
        });
}

void fade_in() {
    fade_levels.fill(0);
    for (int step = 0; step < 64; ++step)
        fade_step([](uint8_t& level, uint8_t target) {
            if (level < target) ++level;
        });
}

void write_whole_dac(const uint8_t* components) {
    port_out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) port_out(0x3C9, components[i]);
}

void read_whole_dac(Palette& into) {
    port_out(0x3C7, 0);
    for (uint8_t& c : into) c = port_in(0x3C9);
}
