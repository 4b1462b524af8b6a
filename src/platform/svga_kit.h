// The SVGA driver kit: card detection and choice, the 640 x 480 x 256 mode, bank switching.
#pragma once

#include <cstdint>

// Shows the kit's card menu on the 640 x 480 16-colour screen and waits until a card is
// chosen (0-9, A-F); Esc calls the break handler (the program's exit procedure).
void svga_choose_card();

// The 640 x 480 x 256 mode of the chosen card, bank 0 in the window.
void svga_set_mode();

// Maps bank (64 KB units of video memory) into the window at A000h.
void svga_set_bank(uint8_t bank);
