#include "content/picture_viewer.h"

#include <algorithm>
#include <cstring>

#include "content/article_reader.h"
#include "content/content_store.h"
#include "control/section_menu.h"
#include "data/builtin.h"
#include "input/mouse.h"
#include "platform/ports.h"
#include "platform/svga_kit.h"
#include "platform/video_window.h"
#include "screen/banked_screen.h"
#include "screen/palette.h"
#include "screen/pcx.h"

uint16_t block_length = 0;
uint16_t prev_block_length = 0;
uint8_t palette_scratch[768];

namespace {

constexpr uint16_t block_size = 4096;

}  // namespace

// The block before the last still stands in the buffer behind a shorter last block.
const uint8_t* picture_palette() {
    if (block_length >= 768) return &text_buffer[block_length - 767];
    const uint16_t from_previous = uint16_t(768 - block_length);
    const uint16_t available = std::min(from_previous, prev_block_length);
    std::memset(palette_scratch, 0, sizeof palette_scratch);
    std::memcpy(&palette_scratch[from_previous - available], &text_buffer[prev_block_length - available + 1],
                available);
    std::memcpy(&palette_scratch[from_previous], &text_buffer[1], block_length);
    return palette_scratch;
}

namespace {

void load_picture_palette(const uint8_t* palette) {
    port_out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) port_out(0x3C9, uint8_t(palette[i] >> 2));
}

// Rows from picture_height - 1 down to the end of bank 4: where a 350-line picture's palette
// tail was decoded as pixels.
void clear_below_picture() {
    uint32_t start = uint32_t(pcx_stream.picture_height - 1) * screen_width;
    for (uint32_t bank = start >> 16; bank <= 4; ++bank) {
        select_bank(uint8_t(bank));
        for (uint32_t offset = bank == (start >> 16) ? (start & 0xFFFF) : 0; offset < 0x10000; ++offset)
            video_write(uint16_t(offset), 0);
    }
}

}  // namespace

void picture_write_block(uint8_t* block, uint16_t* count) {
    const uint16_t n = std::min(*count, block_size);
    if (n > 0) std::memcpy(&text_buffer[1], block, n);
    prev_block_length = block_length;
    block_length = n;
    decode_pcx_block(&text_buffer[1], n);
}

void show_picture(uint32_t entry_offset) {
    fade_palette = menu_palette;
    fade_out();
    screen_off();
    block_length = 0;
    prev_block_length = 0;
    reset_pcx_stream();
    clear_screen();
    unpack_item(entry_offset, picture_write_block);

    load_picture_palette(picture_palette());
    if (pcx_stream.picture_height != 0) clear_below_picture();
    screen_on();
    screen_redrawn = 1;
    read_command();  // any click ends the view

    read_whole_dac(fade_palette);
    fade_out();
    svga_set_mode();
    row_length = screen_width;
    screen_off();
    init_mouse();
    show_menu_screen();
}

void show_opening_picture() { show_picture(opening_picture_offset); }
