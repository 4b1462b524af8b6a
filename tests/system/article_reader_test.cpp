// The article reader: the text buffer, the pages and their drawing.
#include "content/article_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/banked_screen.h"
#include "support/test_support.h"

namespace {

void load_text(const std::string& text) {
    text_length = 0;
    // In blocks of 4,096, as explode hands them over.
    for (size_t at = 0; at < text.size(); at += 4096) {
        std::string block = text.substr(at, 4096);
        uint16_t n = uint16_t(block.size());
        append_text(reinterpret_cast<uint8_t*>(block.data()), &n);
    }
    if (text.empty()) {
        uint16_t n = 0;
        append_text(nullptr, &n);
    }
}

std::string lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "Line " + std::to_string(i) + "\r\n";
    return s;
}

// The lines draw_article_page draws, read back from the text buffer: each drawn line's end
// became a 0, so the page's text is what stands between the page start and those zeros.
std::vector<std::string> page_lines() {
    std::vector<std::string> out;
    const uint8_t* p = &text_buffer[page_table[current_page]];
    int zeros = 0;
    for (const uint8_t* q = p; q < text_buffer + text_buffer_size && *q != '$' && *q != 0x1A; ++q)
        if (*q == 0) ++zeros;
    for (int i = 0; i < zeros && i < 20; ++i) {
        out.emplace_back(reinterpret_cast<const char*>(p));
        p += out.back().size() + 2;
    }
    return out;
}

void draw_page(int page) {
    current_page = uint16_t(page);
    current_bank = 0;
    machine::the_machine().set_bank(0);
    draw_article_page();
}

}  // namespace

TEST(AppendText, ClosesTheTextWithDollarAfterEveryBlock) {
    load_text("abc");
    EXPECT_EQ(text_length, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text_buffer) + 1, 4), "abc$");
    uint16_t n = 0;
    append_text(nullptr, &n);  // an empty last block only writes the '$' again
    EXPECT_EQ(text_length, 3);
    EXPECT_EQ(text_buffer[4], '$');
}

TEST(AppendText, CutsTextPastTheBuffersRoomAndStillClosesIt) {
    for (size_t size : {63998, 63999, 70000}) {
        load_text(std::string(size, 'x'));
        EXPECT_EQ(text_length, 63998);
        EXPECT_EQ(text_buffer[63998], 'x');
        EXPECT_EQ(text_buffer[63999], '$');
    }
}

TEST(PaginateArticle, BreaksAfterEveryTwentiethLine) {
    struct Case {
        std::string text;
        uint16_t last_page;
    } cases[] = {
        {lines(19), 0},
        {lines(19) + "\x1A", 0},
        {lines(20), 1},  // the last page starts at the '$': it shows no text
        {lines(20) + "\x1A", 1},
        {lines(40), 2},
        {lines(41), 2},
        {lines(19) + "x\x1A" + lines(30), 2},  // 0x1A does not stop the count
        {lines(3) + "$" + lines(40), 0},       // '$' does
        {"", 0},
    };
    for (const Case& c : cases) {
        load_text(c.text);
        paginate_article();
        EXPECT_EQ(last_page, c.last_page) << c.text.size();
        EXPECT_EQ(current_page, 0);
        EXPECT_EQ(page_table[0], 1);
    }
    load_text(lines(40));
    paginate_article();
    EXPECT_EQ(page_table[1], 1 + lines(20).size());
    EXPECT_EQ(page_table[2], 1 + lines(40).size());
    EXPECT_EQ(page_table[3], 0);
}

TEST(PaginateArticle, RecordsFiftyPagesAtMost) {
    load_text(lines(999));
    paginate_article();
    EXPECT_EQ(last_page, 49);
    load_text(lines(1000));  // its 50th break would start a 51st page
    paginate_article();
    EXPECT_EQ(last_page, 49);
    load_text(lines(1500));
    paginate_article();
    EXPECT_EQ(last_page, 49);
    EXPECT_EQ(page_table[49], 1 + lines(980).size());
}

TEST(PaginateArticle, ABreakRightBeforeTheDollarNeverSkipsIt) {
    // The 20th line end is a CR with the '$' right behind it, no LF.
    load_text(lines(19) + "Last\r");
    paginate_article();
    EXPECT_EQ(last_page, 1);
    EXPECT_EQ(text_buffer[page_table[1]], '$');
    TestHost host;
    draw_page(1);
    EXPECT_TRUE(page_lines().empty());
}

TEST(DrawArticlePage, DrawsUpToTwentyLinesAndCanDrawThePageAgain) {
    TestHost host;
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    load_text(lines(25) + "\x1A");
    paginate_article();
    draw_page(0);
    std::vector<std::string> first = page_lines();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front(), "Line 1");
    EXPECT_EQ(first.back(), "Line 20");
    const auto screen = machine::the_machine().video_memory();
    std::fill(machine::the_machine().writable_video_memory().begin(),
              machine::the_machine().writable_video_memory().end(), 0);
    draw_page(0);  // the CRs are zeros now: the page looks the same
    EXPECT_EQ(machine::the_machine().video_memory(), screen);
    draw_page(1);
    EXPECT_EQ(page_lines(),
              (std::vector<std::string>{"Line 21", "Line 22", "Line 23", "Line 24", "Line 25"}));
}

TEST(DrawArticlePage, StopsAtDollarAndEofAndSkipsTheByteAfterEveryLineEnd) {
    TestHost host;
    machine::the_machine().set_mode(machine::VideoMode::Svga640x480);
    // A CR followed by something other than LF: that byte is skipped all the same.
    load_text(
        "One\rXTwo\r\nThree\x1A"
        "Four\r\n");
    paginate_article();
    draw_page(0);
    EXPECT_EQ(page_lines(), (std::vector<std::string>{"One", "Two"}));
    // Bytes after the last line end are not drawn.
    load_text("One\r\nunfinished");
    paginate_article();
    draw_page(0);
    EXPECT_EQ(page_lines(), (std::vector<std::string>{"One"}));
    // A line over 76 characters runs on at column 0 of the next row.
    load_text(std::string(90, 'A') + "\r\n");
    paginate_article();
    auto& vram = machine::the_machine().writable_video_memory();
    std::fill(vram.begin(), vram.end(), 0);
    draw_page(0);
    auto ink_in_cell = [&](int column, int row) {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                n += vram[size_t(row * 16 + y) * 640 + size_t(column * 8 + x)] != 0;
        return n;
    };
    EXPECT_GT(ink_in_cell(79, 5), 0);
    EXPECT_GT(ink_in_cell(0, 6), 0);   // character 77 wrapped to column 0 of row 6
    EXPECT_GT(ink_in_cell(13, 6), 0);  // and the 90th at column 13
    EXPECT_EQ(ink_in_cell(14, 6), 0);
}
