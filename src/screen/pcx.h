// The two decoders of 256-colour PCX pixel data straight into video memory: the built-in
// background picture, and a picture stream that arrives block by block while it is unpacked.
#pragma once

#include <cstdint>

#include "screen/banked_screen.h"

enum class ResumeState : uint8_t {
    Normal,         // the next byte is a fresh code
    AwaitRunValue,  // the last block ended with a run's length: the next byte is its colour
};

// Where the stream decoder stands between blocks.
struct PcxStreamState {
    ScreenPos position;  // where the next pixel goes
    ResumeState resume;
    uint16_t pending_count;   // in AwaitRunValue: the run's length, 1-63
    bool first_block;         // the next block begins with the 128-byte header
    uint16_t picture_height;  // the header's height (the packer writes it there); 0 before it
};

extern PcxStreamState pcx_stream;

// Ready for a new stream: top-left pixel, fresh code, header first.
void reset_pcx_stream();

// Blackens the DAC and draws the built-in 640 x 480 background picture over the whole screen.
void draw_background();

// Decodes one unpacked block (at most 4,096 bytes) of a picture stream, carrying a run that
// is cut by the block's end over to the next. The first block's header gives the picture's
// height, which is recorded, and for 200 lines switches to the 320 x 200 mode.
void decode_pcx_block(const uint8_t* block, uint16_t length);
