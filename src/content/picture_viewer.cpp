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
    std::memcpy(&palette_scratch[from_previous - available],
                &text_buffer[prev_block_length - available + 1], available);
    std::memcpy(&palette_scratch[from_previous], &text_buffer[1], block_length);
    return palette_scratch;
}

namespace {

void load_picture_palette(const uint8_t* palette) {
    port_out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) port_out(0x3C9, uint8_t(palette[i] >> 2));
}

// The decoder lays the palette tail into the rows right under a picture as if it were pixels.
// We blacken every row from the picture's own height to the bottom of the 640 x 480 screen,
// whatever that height (the original cleared only under 350 lines, and from row 349).
void clear_below_picture(uint16_t height) {
    const uint32_t start = uint32_t(height) * screen_width;
    const uint32_t end = uint32_t(screen_height) * screen_width;
    for (uint32_t at = start; at < end; ++at) {
        select_bank(uint8_t(at >> 16));
        video_write(uint16_t(at), 0);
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
    const uint16_t height = pcx_stream.picture_height;
    if (row_length == screen_width && height > 0 && height < screen_height)
        clear_below_picture(height);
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

void show_opening_picture() {
    show_picture(opening_picture_offset);
}
