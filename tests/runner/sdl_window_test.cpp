// The magazine in a real window, on a virtual X display: the mouse mapped at any window size,
// and the ways out. Needs Xvfb and xdotool (installed by scripts/install-deps). Every step waits
// for what the window shows, with a generous ceiling, so that a busy machine only slows it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "runner/runner_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long any one step may take on a busy machine before the test gives up.
constexpr auto ceiling = 60s;

// Checks until the condition holds or the ceiling passes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds step = 100ms) {
    for (auto end = Clock::now() + ceiling; Clock::now() < end; std::this_thread::sleep_for(step))
        if (condition()) return true;
    return false;
}

// An X server of our own for the length of a test, on a display number it picks itself.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        for (auto end = Clock::now() + ceiling;
             Clock::now() < end && number.find('\n') == number.npos;) {
            if (poll(&p, 1, 1000) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        close(fds[0]);
        if (number.find('\n') != number.npos) display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return !display_.empty(); }
    CommandResult xdo(const std::string& args) const {
        return run_command("DISPLAY=" + display_ + " xdotool " + args);
    }
    const std::string& name() const { return display_; }

  private:
    std::string display_;
    pid_t pid_ = -1;
};

// What the headless runner shows after the script: the screen the window must come to. The
// window opens centred under the desktop pointer, which the program sees at once: the runner
// gets the same move first.
RgbImage runner_screen(const std::string& built, const std::string& script) {
    IssueFolder issue(built);
    issue.run(script + "move 320 240\nsnap expected\n");
    return read_png(issue / "expected.png");
}

// QZ#13.EXE started on the display with its answers on standard input, and more of its
// environment when a test needs it. Its standard error goes to a file of the folder.
class Program {
  public:
    Program(const VirtualDisplay& x, const IssueFolder& issue, const std::string& keys,
            const std::vector<std::pair<std::string, std::string>>& environment = {})
        : x_(x), issue_(issue) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(issue.path().c_str()) != 0) _exit(127);
            setenv("DISPLAY", x.name().c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // SDL loads the X11 and GL libraries at run time and unloads them at the end; what
            // they leave allocated shows as leaks with no stack to tell them apart by.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            int pipefd[2];
            if (pipe(pipefd) != 0) _exit(127);
            if (write(pipefd[1], keys.data(), keys.size()) != ssize_t(keys.size())) _exit(127);
            // The write end stays open in no one but us: keep standard input open for the run.
            dup2(pipefd[0], STDIN_FILENO);
            if (!freopen("/dev/null", "w", stdout)) _exit(127);
            if (!freopen("stderr.txt", "w", stderr)) _exit(127);
            execl("./QZ#13.EXE", "QZ#13.EXE", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The window, unless the program ends first.
        eventually([this] {
            CommandResult r = x_.xdo("search --name 'GLIMMERWICK #13'");
            if (r.exit_code == 0) window_ = r.output.substr(0, r.output.find('\n'));
            return !window_.empty() || ended();
        });
    }
    ~Program() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& window() const { return window_; }
    pid_t pid() const { return pid_; }

    // Waits for the program to end; its exit code, or -1.
    int wait_exit() {
        eventually([this] { return ended(); }, 20ms);
        return ended_ ? exit_code_ : -1;
    }
    // What it printed on standard error.
    std::string errors() const { return read_text(issue_ / "stderr.txt"); }

    // The screen as F12 saves it (the machine's own pixels), or an empty picture.
    RgbImage screenshot() {
        key("F12");
        char name[32];
        std::snprintf(name, sizeof name, "QZ13-%04d.png", ++shots_);
        RgbImage shot;
        eventually([&] { return (shot = read_png(issue_ / name)).width > 0; }, 20ms);
        return shot;
    }
    // Takes screenshots until one passes the check.
    bool shows(const std::function<bool(const RgbImage&)>& check) {
        return eventually([&] { return check(screenshot()); }, 200ms);
    }
    bool shows(const RgbImage& expected) {
        return shows([&](const RgbImage& shot) {
            return shot.width == expected.width && shot.pixels == expected.pixels;
        });
    }

    // Resizes the window and places the desktop pointer over pixel (x, y) of the 640 x 480
    // screen, wherever the 4:3 picture sits in the window. The server handles the two requests
    // in order, so the program sees the new size before the move.
    void point_at(int width, int height, int x, int y) {
        x_.xdo("windowsize " + window_ + " " + std::to_string(width) + " " +
               std::to_string(height));
        int rw = width, rh = width * 3 / 4;
        if (rh > height) rh = height, rw = height * 4 / 3;
        const int left = (width - rw) / 2, top = (height - rh) / 2;
        const int wx = left + int(std::floor((x + 0.5) * rw / 640.0));
        const int wy = top + int(std::floor((y + 0.5) * rh / 480.0));
        x_.xdo("mousemove --window " + window_ + " " + std::to_string(wx) + " " +
               std::to_string(wy));
    }
    void click() { x_.xdo("click --window " + window_ + " 1"); }
    void key(const std::string& k) { x_.xdo("key --window " + window_ + " " + k); }

  private:
    bool ended() {
        int status;
        if (!ended_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return ended_;
    }

    const VirtualDisplay& x_;
    const IssueFolder& issue_;
    pid_t pid_ = -1;
    std::string window_;
    bool ended_ = false;
    int exit_code_ = -1;
    int shots_ = 0;
};

// The pointer's sprite has an all-khaki row 9: (41, 41, 26) through the DAC.
bool pointer_drawn_at(const RgbImage& shot, int x, int y) {
    if (shot.width != 640 || shot.height != 480) return false;
    for (int c = 0; c < 16; ++c)
        if (shot.at(x + c, y + 9) != 0xA6A669u) return false;
    return true;
}

}  // namespace

TEST(SdlWindow, TheHotSpotSitsUnderTheDesktopPointerAtAnyWindowSize) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    const RgbImage opening = runner_screen(QZ13_EDGE_ISSUE_OUT, "key 1\nkey 9\nkey 0\n");
    Program p(x, issue, "190");
    ASSERT_FALSE(p.window().empty()) << "no window";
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
        ASSERT_FALSE(p.window().empty()) << "no window";
        ASSERT_TRUE(p.shows(expected));
        kill(p.pid(), SIGTERM);
        EXPECT_EQ(p.wait_exit(), 0);
    }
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
        ASSERT_FALSE(p.window().empty()) << "no window";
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
