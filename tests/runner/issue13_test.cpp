// Issue #13 read through from cover to cover: every entry opens, every article pages to its
// end, every picture shows, and the reader gets back to the menu each time.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "runner/runner_support.h"

namespace {

// The kinds of issue #13's entries, from the packer's generated source (one entry a line).
std::vector<std::string> entry_kinds() {
    std::vector<std::string> kinds;
    std::istringstream source(
        read_text(std::string(QZ13_BINARY_DIR) + "/gen/issue-13/issue_data.cpp"));
    const std::regex entry(R"(/\* \d\.\d\d \*/ \{.*, (NotSelectable|Article|Picture|Inert), )");
    std::smatch m;
    for (std::string line; std::getline(source, line);) {
        if (line.find("/* ") == std::string::npos || line.find(" */ {") == std::string::npos)
            continue;
        kinds.push_back(std::regex_search(line, m, entry) ? m[1].str() : "Empty");
    }
    return kinds;
}

}  // namespace

TEST(Issue13, EveryEntryOpensAndEveryArticlePagesToItsEnd) {
    const std::vector<std::string> kinds = entry_kinds();
    ASSERT_EQ(kinds.size(), 180u);
    IssueFolder issue;
    std::ostringstream s;
    s << "key 1\nkey 9\nkey 0\nclick 5 5\n";
    int articles = 0, pictures = 0;
    for (int section = 0; section < 5; ++section) {
        for (int i = 0; i < 36; ++i) {
            const std::string& kind = kinds[size_t(section * 36 + i)];
            s << "click " << (i < 18 ? 40 : 368) << ' ' << (7 + i % 18) * 16 + 4 << '\n';
            if (kind == "Article") {
                ++articles;
                for (int page = 0; page < 40; ++page)
                    s << "click 100 450\n";  // to the end and past it
                s << "click 160 450\n";
            } else if (kind == "Picture") {
                ++pictures;
                s << "click 5 5\n";
            }
        }
        s << "click 100 450\n";
    }
    s << "click 376 450\n";
    EXPECT_EQ(articles, 85);
    EXPECT_EQ(pictures, 39);
    CommandResult r = issue.run(s.str());
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto ev = issue.events();
    // The opening picture and every entry read the program file once, and all unpacked whole.
    int opens = 0;
    for (const std::string& e : ev) opens += e == "open QZ#13.EXE ok";
    EXPECT_EQ(opens, 1 + articles + pictures);
    EXPECT_GE(find_event(ev, "open QZ#13.MOD ok"), 0);
    EXPECT_EQ(ev.back(), "exit 0");
}

TEST(Issue13, ADamagedModuleMakesNoSoundAndStopsNothing) {
    IssueFolder issue;
    write_bytes(issue / "QZ#13.MOD", std::vector<uint8_t>(3000, 0x5A));
    CommandResult r = issue.run(
        "key 3\nkey 5\nkey 9\nkey 0\nclick 5 5\nclick 100 450\nsnap menu\nclick 376 450\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GE(find_event(issue.events(), "mode 101"), 0);
    EXPECT_EQ(read_png(issue / "menu.png").width, 640);
}
