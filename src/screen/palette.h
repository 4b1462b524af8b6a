// The palette: the three palette buffers, the whole-DAC transfers and the two 64-step fades.
#pragma once

#include "data/builtin.h"

// The colours at full intensity: the target of fade_in and the start of fade_out.
extern Palette fade_palette;
// The values last written to the DAC by a fade.
extern Palette fade_levels;

// Fades the DAC from fade_palette to black in 64 steps; fade_levels ends all zero.
void fade_out();
// Fades the DAC from black up to fade_palette in 64 steps; fade_levels ends equal to it.
void fade_in();

// The whole DAC from entry 0: 768 components written relying on the DAC's own advance.
void write_whole_dac(const uint8_t* components);
// The whole DAC read back from entry 0.
void read_whole_dac(Palette& into);
