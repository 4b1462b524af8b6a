// The magazine in a real window, on a virtual X display: the mouse mapped at any window size,
// the ways out and the failures, and what the terminal shows. Needs Xvfb, xdotool and openbox
// (installed by scripts/install-deps).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "runner/window_support.h"

namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(SdlWindow, TheHotSpotSitsUnderTheDesktopPointerAtAnyWindowSize) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    const RgbImage opening = runner_screen(QZ13_EDGE_ISSUE_OUT, "key 1\nkey 9\nkey 0\n");
    Program p(x, issue, "190");
    ASSERT_FALSE(p.window().empty()) << "no window: " << p.errors();
    ASSERT_TRUE(p.shows(opening)) << "the opening picture never showed";
    p.click();
    int round = 0;
    for (auto [w, h] : {std::pair{640, 480}, {1000, 600}, {700, 900}, {1280, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const int px = 100 + 37 * round, py = 150 + 29 * round;
        ++round;
        p.point_at(w, h, px, py);
        EXPECT_TRUE(p.shows([&](const RgbImage& s) { return pointer_drawn_at(s, px, py); }));
    }
    // The DOS button leaves: the screen and the music fade, then the process ends.
    p.point_at(800, 600, 376, 450);
    ASSERT_TRUE(p.shows([](const RgbImage& s) { return pointer_drawn_at(s, 376, 450); }));
    p.click();
    EXPECT_EQ(p.wait_exit(), 0);
}

TEST(SdlWindow, AQuitRequestLeavesTheSameWayAsTheDosButton) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    // In the card menu, and at the opening picture: a request to quit (the window's close
    // button, or a signal, both SDL's quit event) ends with exit code 0.
    for (const std::string& keys : {std::string("19"), std::string("190")}) {
        SCOPED_TRACE(keys);
        std::string script;
        for (char k : keys) script += std::string("key ") + k + "\n";
        const RgbImage expected = runner_screen(QZ13_EDGE_ISSUE_OUT, script);
        Program p(x, issue, keys);
        ASSERT_FALSE(p.window().empty()) << "no window: " << p.errors();
        ASSERT_TRUE(p.shows(expected));
        kill(p.pid(), SIGTERM);
        EXPECT_EQ(p.wait_exit(), 0);
    }
}

// The display's connection breaks in the menu: the magazine leaves through its exit sequence
// (the music fades out), then one line says why, with an exit code of its own.
TEST(SdlWindow, ALostDisplayEndsWithOneLineAndItsOwnCode) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    const RgbImage opening = runner_screen(QZ13_EDGE_ISSUE_OUT, "key 1\nkey 9\nkey 0\n");
    Program p(x, issue, "190");
    ASSERT_FALSE(p.window().empty()) << "no window: " << p.errors();
    ASSERT_TRUE(p.shows(opening));
    p.click();
    p.point_at(640, 480, 200, 200);
    ASSERT_TRUE(p.shows([](const RgbImage& s) { return pointer_drawn_at(s, 200, 200); }));
    x.kill_server();
    EXPECT_EQ(p.wait_exit(), 5);
    const std::string errors = p.errors();
    EXPECT_EQ(count(errors, "QZ#13.EXE: the connection to the display was lost\n"), 1u) << errors;
    EXPECT_EQ(errors.find("X connection"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("XIO"), std::string::npos) << errors;
}

// A display on which SDL can make no renderer: one line naming SDL's error, and exit code 4,
// before the dialogue asks anything.
TEST(SdlWindow, AWindowThatCannotBeSetUpEndsWithSdlsErrorAndItsOwnCode) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    Program p(x, issue, "19", {{"LD_PRELOAD", QZ13_SDL_NO_RENDERER}});
    EXPECT_EQ(p.wait_exit(), 4);
    EXPECT_EQ(p.errors(),
              "QZ#13.EXE: cannot set up the window (no renderer): no renderer on this test "
              "display\n");
}

// F12 saves into the folder QZ13_SCREENSHOT_DIR names (the installed launcher's pictures
// folder), after the pictures already there; a folder that cannot be written is named in the
// message, and the magazine runs on.
TEST(SdlWindow, F12SavesInTheFolderTheEnvironmentNames) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    TempDir shots;
    write_bytes(shots / "QZ13-0001.png", {});
    const std::string missing = shots / "missing";
    for (const std::string& folder : {shots.path().string(), missing}) {
        SCOPED_TRACE(folder);
        Program p(x, issue, "19", {{"QZ13_SCREENSHOT_DIR", folder}});
        ASSERT_FALSE(p.window().empty()) << "no window: " << p.errors();
        const std::string message = folder == missing
                                        ? "cannot save the screen: " + missing +
                                              "/QZ13-0001.png: No such file or directory\n"
                                        : "screen saved as " + shots / "QZ13-0002.png\n";
        p.key("F12");
        EXPECT_TRUE(eventually([&] { return p.errors().find(message) != std::string::npos; }))
            << p.errors();
        kill(p.pid(), SIGTERM);
        EXPECT_EQ(p.wait_exit(), 0);
    }
    EXPECT_EQ(read_png(shots / "QZ13-0002.png").width, 640);
    for (const auto& e : std::filesystem::directory_iterator(issue.path()))
        EXPECT_NE(e.path().filename().string().rfind("QZ13-", 0), 0u) << e.path();
}

// No sound device opens: one line says the music is silent and why, once, and the magazine
// goes on.
TEST(SdlWindow, ASoundDeviceThatCannotOpenIsOneLineAndTheMagazineRunsOn) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    const std::string nowhere = issue / "no-such-folder/card.raw";
    Program p(x, issue, "190", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", nowhere}});
    ASSERT_FALSE(p.window().empty()) << "no window: " << p.errors();
    ASSERT_TRUE(p.shows(runner_screen(QZ13_EDGE_ISSUE_OUT, "key 1\nkey 9\nkey 0\n")));
    kill(p.pid(), SIGTERM);
    EXPECT_EQ(p.wait_exit(), 0);
    const std::string errors = p.errors();
    EXPECT_EQ(count(errors, "QZ#13.EXE: no sound device opens, so the music is silent: "), 1u)
        << errors;
    EXPECT_NE(errors.find(nowhere), std::string::npos) << "SDL's own error names the file";
}

// A reader at the terminal sees the card menu's choices as well as the dialogue's.
TEST(SdlWindow, TheCardMenuIsMirroredOnTheTerminal) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    Program p(x, issue, "19");
    ASSERT_FALSE(p.window().empty()) << "no window: " << p.errors();
    ASSERT_TRUE(p.shows(runner_screen(QZ13_EDGE_ISSUE_OUT, "key 1\nkey 9\n")));
    const std::string lines[] = {
        " SVGA Driver Kit                                       640 x 480 x 256 colours\n",
        "                ╔═ Choose your video card ═════════════════════╗\n",
        "                ║  0  VESA VBE 1.2 compatible   ◄ detected     ║\n",
        "                ║  F  Realtek RTG3106                          ║\n",
        "                ╚══════════════════════════════════════════════╝\n",
        "                Press 0-9 or A-F to choose a card, Esc to quit.\n",
    };
    const std::string out = p.output();
    size_t at = out.find(" * GLIMMERWICK #13 SETUP *");
    ASSERT_NE(at, std::string::npos) << out;
    for (const std::string& line : lines) {
        at = out.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << out;
    }
}

// The program file cannot be read: the line that says so goes to standard error (and the text
// screen), so that it reaches the terminal when the output goes elsewhere.
TEST(SdlWindow, AContentFailureIsReportedOnStandardError) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    std::filesystem::rename(issue / "QZ#13.EXE", issue / "renamed.exe");
    Program p(x, issue, "190", {}, "renamed.exe");
    EXPECT_EQ(p.wait_exit(), 2);
    const std::string message = "QZ#13.EXE: the program file is not in the current folder";
    EXPECT_NE(p.errors().find(message), std::string::npos) << p.errors();
    EXPECT_EQ(p.output().find(message), std::string::npos);
}
