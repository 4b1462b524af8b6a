// Issue #13 read through from cover to cover: every entry opens, every article pages to its
// end, every picture shows, and the reader gets back to the menu each time.
#include <gtest/gtest.h>

#include "runner/runner_support.h"

TEST(Issue13, EveryEntryOpensAndEveryArticlePagesToItsEnd) {
    const IssueWalk walk = whole_issue_walk();
    ASSERT_EQ(walk.entries, 180u);
    EXPECT_EQ(walk.articles, 85);
    EXPECT_EQ(walk.pictures, 39);
    IssueFolder issue;
    CommandResult r = issue.run(walk.script);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto ev = issue.events();
    // The opening picture and every entry read the program file once, and all unpacked whole.
    int opens = 0;
    for (const std::string& e : ev) opens += e == "open QZ#13.EXE ok";
    EXPECT_EQ(opens, 1 + walk.articles + walk.pictures);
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
