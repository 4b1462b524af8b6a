// Issue #13 as its readers get it: every article fits the screen and the reader's limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(IssueArticles, EveryLineFitsTheScreenAndNoArticleComesNearTheLimits) {
    int articles = 0, ending_in_eof = 0;
    for (const auto& e :
         fs::recursive_directory_iterator(fs::path(QZ13_SOURCE_DIR) / "issue/articles")) {
        if (!e.is_regular_file()) continue;
        ++articles;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(e.path().string());
        // Characters, not bytes: the packer makes each one a byte of code page 437.
        int line = 1, column = 0, lines = 0;
        for (unsigned char c : text) {
            if ((c & 0xC0) == 0x80) continue;
            if (c == '\n') {
                EXPECT_LE(column, 74) << "line " << line;
                ++line, ++lines, column = 0;
            } else if (c != 0x1A) {
                ++column;
            }
        }
        EXPECT_EQ(column, 0) << "the last line has no line end";
        // The reader cuts a page after every 20th line end: a multiple of 20 ends on an empty page.
        EXPECT_NE(lines % 20, 0) << lines << " lines end on an empty page";
        ending_in_eof += !text.empty() && text.back() == 0x1A;
        // Far from the reader's 63,998 bytes and 50 pages of 20 lines.
        EXPECT_LT(text.size(), 40000u);
        EXPECT_LT(lines, 800);
        EXPECT_EQ(text.find('$'), std::string::npos) << "a '$' would end the article there";
        EXPECT_EQ(text.find('\t'), std::string::npos);
    }
    EXPECT_EQ(articles, 85);
    EXPECT_GE(ending_in_eof, 75);  // most close with the DOS end-of-file mark
}
