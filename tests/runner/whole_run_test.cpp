// Whole runs of the program through the headless runner: start-up, exit and the ways out.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "runner/runner_support.h"

TEST(WholeRun, TakesAndGivesBackTheTimerAndTheInterruptControllerInOrder) {
    IssueFolder issue;
    CommandResult r = issue.run("key 5\nkey 9\nkey 0\nclick 376 450\nclick 376 450\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("exit 0"), std::string::npos);
    const std::vector<std::string> ev = issue.events();

    // Start: the mask before the music, then the player's vector, divisor and controller.
    const int mask = find_event(ev, "pic-mask 7A");
    const int vector = find_event(ev, "timer-vector player");
    const int divisor = find_event(ev, "timer-divisor 29");
    const int init = find_event(ev, "pic-init 11 08 04 03");
    ASSERT_GE(mask, 0);
    EXPECT_LT(mask, vector);
    EXPECT_LT(vector, divisor);
    EXPECT_LT(divisor, init);
    EXPECT_LT(find_event(ev, "mode 101"), mask);

    // Exit: the last events, in this order.
    const std::vector<std::string> tail(ev.end() - 6, ev.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"pic-mask 00", "timer-vector system", "timer-divisor 0",
                                        "pic-init 11 08 04 01", "mode 03", "exit 0"}));
    // The music faded from 64 in 64 steps.
    EXPECT_GE(find_event(ev, "master-volume 63"), 0);
    EXPECT_LT(find_event(ev, "master-volume 63"), find_event(ev, "master-volume 0"));
}

TEST(WholeRun, EscInTheCardMenuLeavesWithoutEverTakingTheTimer) {
    IssueFolder issue;
    CommandResult r = issue.run("key 1\nkey 9\nkey x\nkey esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::vector<std::string> ev = issue.events();
    for (const std::string& e : ev) {
        EXPECT_NE(e.rfind("timer-", 0), 0u) << e;
        EXPECT_NE(e.rfind("pic-init", 0), 0u) << e;
    }
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev.front(), "mode 12");
    EXPECT_EQ(ev[ev.size() - 2], "mode 03");
    EXPECT_EQ(ev.back(), "exit 0");
}

TEST(WholeRun, WithoutAVgaTheDialogueRunsToItsEndAndTheExitCodeIsOne) {
    IssueFolder issue;
    CommandResult r = issue.run("key 6\nkey 3\nkey 9\n", "--no-vga");
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("Hová rejtetted el a VGA kártyád? Nem találom!!!\n"),
              std::string::npos);
    EXPECT_EQ(issue.events(), (std::vector<std::string>{"exit 1"}));
}

TEST(Runner, ReportsTheEndOfItsScriptAndFaultyLines) {
    IssueFolder issue;
    CommandResult r = issue.run("key 1\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.output.find("script ended"), std::string::npos);
    r = issue.run("key 1\nfly 3 4\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.output.find("script line 2: unknown command"), std::string::npos) << r.output;
}

TEST(SdlProgram, WithoutADisplayRunsTheDialogueOnTheTerminal) {
    IssueFolder issue;
    // Answers come from standard input; with no display there is no VGA.
    CommandResult r = run_command(
        "printf '0x19' | env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "
        "'./QZ#13.EXE'",
        issue.path());
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(" * GLIMMERWICK #13 SETUP *\n"), std::string::npos);
    EXPECT_NE(r.output.find("Na milyen csipogód van? Válassz értelemszerûen:\n"),
              std::string::npos);
    EXPECT_NE(r.output.find("Használd a karakteres olvasót:  QZREADER.EXE\n"), std::string::npos);
    EXPECT_EQ(r.output.find("ALSA"), std::string::npos);
    // SDL's complaints about the environment are no news without a display.
    EXPECT_EQ(r.output.find("XDG_RUNTIME_DIR"), std::string::npos) << r.output;

    // Standard input ends before the dialogue does: no key can ever come.
    r = run_command(
        "printf '1' | env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER './QZ#13.EXE'",
        issue.path());
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find("no key can come"), std::string::npos);
}

namespace {

// The README's examples are read from it when the tests run, so that they cannot drift from
// what the program does.
std::string readme() {
    return read_text(std::string(QZ13_SOURCE_DIR) + "/README.md");
}

// The lines of the first fenced block after the line that holds `after`.
std::string fenced_block_after(const std::string& text, const std::string& after) {
    std::istringstream in(text.substr(std::min(text.find(after), text.size())));
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (inside) return block;
            inside = true;
        } else if (inside) {
            block += line + "\n";
        }
    }
    return "";
}

}  // namespace

TEST(Readme, TheRunnersExampleLeavesAtTheDosButton) {
    const std::string script = fenced_block_after(readme(), "An example that answers the dialogue");
    ASSERT_FALSE(script.empty()) << "the README's runner example is gone";
    IssueFolder issue;
    CommandResult r = issue.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(r.output.ends_with("exit 0\n")) << r.output;
    EXPECT_EQ(read_png(issue / "cards.png").width, 640);
    // The script's last line is the click that ends the program.
    std::vector<std::string> used;
    for (const std::string& e : issue.trace())
        if (e.rfind("script ", 0) == 0) used.push_back(e.substr(7));
    std::istringstream lines(script);
    std::vector<std::string> written;
    for (std::string line; std::getline(lines, line);) written.push_back(line);
    EXPECT_EQ(used, written);
    EXPECT_EQ(issue.events().back(), "exit 0");
}

TEST(Readme, ThePipedKeysExampleRunsAsWritten) {
    std::smatch m;
    const std::string text = readme();
    ASSERT_TRUE(std::regex_search(text, m, std::regex("`(printf '[^'`]*' \\| '\\./QZ#13\\.EXE')`")))
        << "the README's example of piped keys is gone";
    // As the README tells it: without a display, the dialogue runs on the terminal, then the
    // program finds no VGA.
    IssueFolder issue;
    CommandResult r = run_command(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER sh -c " + shell_quote(m[1].str()),
        issue.path());
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("Most válaszd ki a keverési sebességet:\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Hová rejtetted el a VGA kártyád? Nem találom!!!\n"), std::string::npos)
        << r.output;
}
