#include "control/section_menu.h"

#include "content/article_reader.h"
#include "content/picture_viewer.h"
#include "control/startup.h"
#include "data/builtin.h"
#include "input/mouse.h"
#include "platform/goldplay.h"
#include "screen/banked_screen.h"
#include "screen/palette.h"
#include "screen/pcx.h"
#include "screen/text.h"

uint16_t current_section = 0;

namespace {

constexpr uint16_t last_section = section_count - 1;
constexpr uint16_t rows_per_column = items_per_section / 2;

void open_entry(uint8_t index) {
    if (index >= items_per_section) return;
    const MenuItem& item = section_table[current_section][index];
    const uint32_t offset = read_le32(item.content_offset);
    if (item.kind == Article) {
        load_article(offset);
        run_article_reader();
    } else if (item.kind == Picture) {
        show_picture(offset);
    }
}

}  // namespace

void main_loop() {
    for (;;) {
        const Command command = read_command();
        switch (command_code(command)) {
            case Item:
                open_entry(item_index(command));
                break;
            case Left:
                if (current_section > 0) {
                    --current_section;
                    redraw_menu_screen();
                }
                break;
            case Right:
                if (current_section < last_section) {
                    ++current_section;
                    redraw_menu_screen();
                }
                break;
            case Sound:
                // One whole write: the player reads the volume between any two of ours.
                if (master_volume == 0)
                    master_volume = 64;
                else if (master_volume == 64)
                    master_volume = 0;
                break;
            case Exit:
                leave_program();
            case Credits:
                show_credits();
                redraw_menu_screen();
                break;
            default:
                break;
        }
    }
}

void draw_title_line() {
    title_line[sizeof title_line - 2] = char('1' + current_section);
    draw_text(title_line, 32, 5, text_colour);
}

void draw_menu_items() {
    for (uint16_t i = 0; i < items_per_section; ++i) {
        const uint16_t column = i < rows_per_column ? 4 : 44;
        const uint16_t row = uint16_t(7 + i % rows_per_column);
        draw_text(section_table[current_section][i].title, column, row, entry_colour);
    }
}

void redraw_menu_screen() {
    fade_palette = menu_palette;
    fade_out();
    screen_off();
    show_menu_screen();
}

void show_menu_screen() {
    draw_background();
    draw_title_line();
    draw_menu_items();
    screen_on();
    fade_palette = menu_palette;
    fade_in();
}

void refresh_background() {
    fade_palette = menu_palette;
    fade_out();
    screen_off();
    draw_background();
    screen_on();
    fade_palette = menu_palette;
    fade_in();
}

void show_credits() {
    refresh_background();
    for (uint16_t k = 0; k < 20; ++k) draw_text(credits_box[k], 8, uint16_t(5 + k), text_colour);
    read_command();  // a click anywhere ends the credits
}
