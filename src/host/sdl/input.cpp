/*
 * Turns SDL window events into what the machine queues: mouse readings that carry the current
 * button mask, characters typed as text converted from UTF-8 to code page 437, and the BIOS words
 * of keys that type nothing. Keys that type text give 0 from key_word and arrive through
 * SDL_TEXTINPUT instead.
 */
#include "host/sdl/input.h"

#include <optional>
#include <string_view>

#include "codec/cp437.h"
#include "host/common/screen_fit.h"
#include "machine/keyboard.h"

namespace keys = machine::keys;

uint16_t key_word(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
            return keys::escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keys::enter;
        case SDLK_BACKSPACE:
            return keys::backspace;
        case SDLK_TAB:
            return keys::tab;
        case SDLK_UP:
            return keys::up;
        case SDLK_DOWN:
            return keys::down;
        case SDLK_LEFT:
            return keys::left;
        case SDLK_RIGHT:
            return keys::right;
        default:
            break;
    }
    // F12 is the window's own (a screenshot).
    if (key >= SDLK_F1 && key <= SDLK_F11) return keys::function(int(key - SDLK_F1) + 1);
    return 0;
}

void Input::handle(const SDL_Event& e, const ScreenRect& screen) {
    auto& m = machine::the_machine();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            m.queue_mouse(mouse_reading_at(screen, e.motion.x, e.motion.y, buttons_));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Left, right and middle buttons get bits 1, 2 and 4. Any other button gives 0, which
            // leaves the mask unchanged.
            const uint8_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                                : e.button.button == SDL_BUTTON_RIGHT  ? 2
                                : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                       : 0;
            // buttons_ lasts across events, so every motion reading carries the buttons still
            // held.
            if (e.type == SDL_MOUSEBUTTONDOWN)
                buttons_ |= bit;
            else
                buttons_ &= uint8_t(~bit);
            m.queue_mouse(mouse_reading_at(screen, e.button.x, e.button.y, buttons_));
            break;
        }
        case SDL_TEXTINPUT: {
            const std::string_view text = e.text.text;
            for (size_t pos = 0; pos < text.size();) {
                const std::optional<uint8_t> c = cp437::from_utf8(text, pos);
                // Characters that have no code page 437 form, or that map to 0, push no key.
                if (c && *c != 0) m.push_key(keys::for_character(*c));
            }
            break;
        }
        case SDL_KEYDOWN:
            if (const uint16_t word = key_word(e.key.keysym.sym)) m.push_key(word);
            break;
        default:
            break;
    }
}
