#include "platform/svga_kit.h"

#include <cstring>
#include <string>

#include "machine/machine.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/input_wait.h"
#include "platform/system.h"

namespace {

// Every card the kit knows drives our machine's one banked mode; the machine's card answers
// the VESA BIOS Extension, so that is what detection finds.
constexpr const char* cards[16] = {
    "VESA VBE 1.2 compatible", "Tseng Labs ET3000",        "Tseng Labs ET4000",
    "Trident TVGA 8900",       "Paradise / WD 90C00",      "Video Seven VRAM",
    "ATI VGA Wonder",          "Oak Technology OTI-067",   "Cirrus Logic GD5422/5426",
    "S3 86C801 / 86C805",      "Chips & Technologies 452", "Genoa GVGA",
    "Ahead Systems B",         "Everex Viewpoint",         "NCR 77C22E",
    "Realtek RTG3106",
};
constexpr int detected_card = 0;
int chosen_card = detected_card;

enum Colour : uint8_t {
    Black = 0,
    Blue = 1,
    Cyan = 3,
    LightGrey = 7,
    DarkGrey = 8,
    Yellow = 14,
    White = 15
};

// The menu's characters, row by row, for the hosts that show the screen on a terminal too.
std::string menu_rows[30];

// Text in the 16-colour mode through the BIOS font, one colour index per pixel.
void put_text(int column, int row, const char* text, uint8_t fg, uint8_t bg) {
    auto& m = machine::the_machine();
    auto& vram = m.writable_video_memory();
    const uint8_t* font = m.rom_font();
    for (int i = 0; text[i] && column + i < 80; ++i) {
        menu_rows[row][size_t(column + i)] = text[i];
        const uint8_t* glyph = font + uint8_t(text[i]) * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                vram[size_t(row * 16 + y) * 640 + (column + i) * 8 + x] =
                    (glyph[y] & (0x80 >> x)) ? fg : bg;
    }
    m.mark_screen_dirty();
}

void fill_rows(int first, int last, uint8_t colour) {
    auto& vram = machine::the_machine().writable_video_memory();
    std::memset(&vram[size_t(first) * 16 * 640], colour, size_t(last - first + 1) * 16 * 640);
}

void draw_menu() {
    char line[81];
    for (std::string& row : menu_rows) row.assign(80, ' ');
    fill_rows(0, 29, Blue);
    fill_rows(0, 0, Cyan);
    put_text(1, 0, "SVGA Driver Kit", Black, Cyan);
    put_text(55, 0, "640 x 480 x 256 colours", Black, Cyan);

    const int left = 16, top = 4, width = 48;
    std::memset(line, 0xCD, sizeof line);
    line[0] = char(0xC9), line[width - 1] = char(0xBB), line[width] = 0;
    put_text(left, top, line, White, Blue);
    put_text(left + 2, top, " Choose your video card ", Yellow, Blue);
    for (int i = 0; i < 16; ++i) {
        const bool found = i == detected_card;
        std::snprintf(line, sizeof line, "%c  %c  %-26s%-13s  %c", 0xBA, "0123456789ABCDEF"[i],
                      cards[i], found ? "\x11 detected" : "", 0xBA);
        put_text(left, top + 2 + i, line, White, Blue);
        if (found) put_text(left + 1, top + 2 + i, line + 1, Black, Cyan);
        // Keep the frame white even on the highlighted line.
        put_text(left + width - 1, top + 2 + i, "\xBA", White, Blue);
    }
    std::memset(line, ' ', sizeof line);
    line[0] = char(0xBA), line[width - 1] = char(0xBA), line[width] = 0;
    put_text(left, top + 1, line, White, Blue);
    put_text(left, top + 18, line, White, Blue);
    std::memset(line, 0xCD, sizeof line);
    line[0] = char(0xC8), line[width - 1] = char(0xBC), line[width] = 0;
    put_text(left, top + 19, line, White, Blue);

    put_text(left, top + 21, "Press 0-9 or A-F to choose a card, Esc to quit.", LightGrey, Blue);
    put_text(left, top + 22, "If unsure, take the detected one.", DarkGrey, Blue);

    int last = 29;
    while (last > 0 && menu_rows[last].find_first_not_of(' ') == std::string::npos) --last;
    for (int row = 0; row <= last; ++row)
        machine::the_machine().mirror_screen_text(
            menu_rows[row].substr(0, menu_rows[row].find_last_not_of(' ') + 1));
}

}  // namespace

void svga_choose_card() {
    bios_set_video_mode(0x12);
    draw_menu();
    for (;;) {
        uint8_t c = dos_read_char_no_echo();
        if (c == 0) {
            dos_read_char_no_echo();  // the scan code of an extended key: not a choice
            continue;
        }
        if (c == 0x1B) {
            call_break_handler();
            continue;
        }
        if (c >= 'a' && c <= 'f') c = uint8_t(c - 'a' + 'A');
        if (c >= '0' && c <= '9')
            chosen_card = c - '0';
        else if (c >= 'A' && c <= 'F')
            chosen_card = c - 'A' + 10;
        else
            continue;
        return;
    }
}

void svga_set_mode() {
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
}

void svga_set_bank(uint8_t bank) {
    machine::the_machine().set_bank(bank);
}
