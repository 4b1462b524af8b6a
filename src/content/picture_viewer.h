// The picture viewer: a PCX picture of the store decoded to the screen while it is unpacked,
// shown in its own colours until a click, then the menu again.
#pragma once

#include <cstdint>

extern uint16_t block_length;       // the block last received
extern uint16_t prev_block_length;  // the one before it
extern uint8_t palette_scratch[768];

// Shows the picture at entry_offset; returns with the menu of the current section faded in.
void show_picture(uint32_t entry_offset);

// The opening picture of the issue, at start-up.
void show_opening_picture();

// explode's write callback for pictures: keeps the block and decodes it to the screen.
void picture_write_block(uint8_t* block, uint16_t* count);

// After the last block: the stream's last 768 bytes, the picture's 8-bit palette, from the
// last block or joined from the last two. A stream too short for one gets black for the rest.
const uint8_t* picture_palette();
