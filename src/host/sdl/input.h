// The window's keyboard and mouse, translated into what the machine's BIOS and mouse driver
// hand out.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "machine/machine.h"

// The BIOS word of a key that types no text (Esc, Enter, the cursor and function keys), or 0.
// Keys that type text come as SDL's text input instead.
uint16_t key_word(SDL_Keycode key);

// A position in the window, in window units, as the mouse driver reads it: two driver units
// per pixel of the 640 x 480 screen, whatever the size of screen, the 4:3 picture's rectangle.
machine::MouseReading mouse_reading(int x, int y, const SDL_Rect& screen, uint8_t buttons);

class Input {
  public:
    // Queues what a keyboard or mouse event did on the machine; screen is where the picture
    // sits in the window.
    void handle(const SDL_Event& e, const SDL_Rect& screen);
    // A held button counts as a new click at every poll of the mouse.
    bool button_held() const { return buttons_ != 0; }

  private:
    uint8_t buttons_ = 0;
};
