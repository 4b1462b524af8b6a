// The section menu: five sections of 36 entries, the main loop that acts on the reader's
// clicks, and the credits screen.
#pragma once

#include <cstdint>

// The section the menu shows, 0-4.
extern uint16_t current_section;

// Waits for clicks and acts on them, for ever (the program leaves through leave_program).
[[noreturn]] void main_loop();

// Fades out, draws the menu of current_section with the display off, fades in.
void redraw_menu_screen();

// The second half of redraw_menu_screen, which the picture viewer ends with too: the menu
// drawn while the display is off and the palette black, the display on, the fade-in.
void show_menu_screen();

// The title line with the section's digit, at column 32 of row 5.
void draw_title_line();

// The 36 titles of current_section in two columns of 18.
void draw_menu_items();

// Fades out, draws the bare background with the display off, fades in.
void refresh_background();

// The credits box over the background until one click.
void show_credits();
