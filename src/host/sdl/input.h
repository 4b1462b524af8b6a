// The window's keyboard and mouse, translated into what the machine's BIOS and mouse driver
// hand out.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/common/screen_fit.h"
#include "machine/machine.h"

// The BIOS word of a key that types no text (Esc, Enter, the cursor and function keys), or 0.
// Keys that type text come as SDL's text input instead.
uint16_t key_word(SDL_Keycode key);

class Input {
  public:
    // Queues what a keyboard or mouse event did on the machine; screen is where the picture
    // sits in the window (positions map to the mouse driver as on every host).
    void handle(const SDL_Event& e, const ScreenRect& screen);
    // A held button counts as a new click at every poll of the mouse.
    bool button_held() const { return buttons_ != 0; }

  private:
    uint8_t buttons_ = 0;
};
