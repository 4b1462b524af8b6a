// The article reader: an article unpacked into the text buffer, cut into pages of 20 lines,
// shown one page at a time over the menu background.
#pragma once

#include <cstdint>

constexpr uint16_t text_buffer_size = 64000;
// Position 0 is not used and the closing '$' needs a place: this much text fits.
constexpr uint16_t max_text_length = text_buffer_size - 2;
constexpr uint16_t lines_per_page = 20;
constexpr uint16_t page_table_size = 50;

// The article from position 1, closed by '$'; also the picture viewer's block buffer.
extern uint8_t text_buffer[text_buffer_size];
extern uint16_t text_length;
// The position of each page's first byte; entries past the last page hold 0.
extern uint16_t page_table[page_table_size];
extern uint16_t current_page;
extern uint16_t last_page;

// Unpacks the article at entry_offset into the text buffer.
void load_article(uint32_t entry_offset);

// explode's write callback for articles: appends the block and closes the text with '$'.
// Text past the buffer's room is cut off.
void append_text(uint8_t* block, uint16_t* count);

// Records where each page starts (a page break after every 20th line end).
void paginate_article();

// Draws the lines of the current page, at most 20, each line end overwritten by a 0 byte.
void draw_article_page();

// Shows the article's pages until the reader goes back to the menu (or leaves the program).
void run_article_reader();
