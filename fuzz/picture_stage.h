// The viewer's state as show_picture leaves it before the first block: the 640 x 480 mode, the
// first bank, nothing received yet.
#pragma once

#include "content/picture_viewer.h"
#include "fuzz/fuzz_host.h"
#include "screen/banked_screen.h"
#include "screen/pcx.h"

inline void fresh_picture_stage() {
    fresh_machine();
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    current_bank = 0;
    row_length = screen_width;
    block_length = prev_block_length = 0;
    reset_pcx_stream();
}
