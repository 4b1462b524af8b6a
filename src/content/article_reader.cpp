#include "content/article_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "content/content_store.h"
#include "control/section_menu.h"
#include "control/startup.h"
#include "input/mouse.h"
#include "screen/text.h"

uint8_t text_buffer[text_buffer_size];
uint16_t text_length = 0;
uint16_t page_table[page_table_size];
uint16_t current_page = 0;
uint16_t last_page = 0;

namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t end_of_text = '$';
constexpr uint8_t end_of_file = 0x1A;
constexpr uint16_t first_text_column = 4;
constexpr uint16_t first_text_row = 5;

// The byte after a line end is skipped (the LF of CR LF), but never the '$' that ends the text.
uint16_t after_line_end(uint16_t line_end) {
    constexpr uint16_t last = text_buffer_size - 1;
    const uint16_t next = std::min<uint16_t>(uint16_t(line_end + 1), last);
    return text_buffer[next] == end_of_text ? next
                                            : std::min<uint16_t>(uint16_t(line_end + 2), last);
}

}  // namespace

void load_article(uint32_t entry_offset) {
    text_length = 0;
    unpack_item(entry_offset, append_text);
}

void append_text(uint8_t* block, uint16_t* count) {
    const uint16_t n = std::min<uint16_t>(*count, uint16_t(max_text_length - text_length));
    if (n > 0) std::memcpy(&text_buffer[text_length + 1], block, n);
    text_length = uint16_t(text_length + n);
    text_buffer[text_length + 1] = end_of_text;
}

void paginate_article() {
    std::fill(std::begin(page_table), std::end(page_table), 0);
    page_table[0] = 1;
    last_page = 0;
    uint16_t breaks = 0, lines = 0;
    // The '$' closes every text; the end of the buffer bounds the scan all the same.
    for (uint16_t pos = 1; pos < text_buffer_size; ++pos) {
        const uint8_t b = text_buffer[pos];
        if (b == CR) ++lines;
        if (b == end_of_text) {
            last_page = breaks;
            break;
        }
        if (lines == lines_per_page) {
            lines = 0;
            // A page table of 50 holds 50 pages: later breaks are not recorded.
            if (breaks + 1 < page_table_size) page_table[++breaks] = after_line_end(pos);
        }
    }
    current_page = 0;
}

void draw_article_page() {
    uint16_t p = page_table[current_page];
    for (uint16_t line = 0; line < lines_per_page; ++line) {
        uint16_t q = p;
        while (q < text_buffer_size - 1 && text_buffer[q] != CR && text_buffer[q] != 0 &&
               text_buffer[q] != end_of_text && text_buffer[q] != end_of_file)
            ++q;
        if (text_buffer[q] == end_of_text || text_buffer[q] == end_of_file ||
            q == text_buffer_size - 1)
            return;
        // The line end becomes 0, so that the page can be drawn again from the same text.
        text_buffer[q] = 0;
        draw_text(reinterpret_cast<const char*>(&text_buffer[p]), first_text_column,
                  uint16_t(first_text_row + line), text_colour);
        p = after_line_end(q);
    }
}

void run_article_reader() {
    paginate_article();
    refresh_background();
    draw_article_page();
    for (;;) {
        // The whole command counts: a click on an entry is never one of the buttons.
        switch (read_command()) {
            case Left:
                if (current_page > 0) {
                    --current_page;
                    refresh_background();
                    draw_article_page();
                }
                break;
            case Right:
                if (current_page < last_page) {
                    ++current_page;
                    refresh_background();
                    draw_article_page();
                }
                break;
            case Up:
                redraw_menu_screen();
                return;
            case Exit:
                leave_program();
            default:
                break;
        }
    }
}
