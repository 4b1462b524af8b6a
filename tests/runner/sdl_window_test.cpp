// The magazine in a real window, on a virtual X display: the mouse mapped at any window size,
// and the ways out. Needs Xvfb and xdotool (installed by scripts/install-deps).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "runner/runner_support.h"

namespace {

using namespace std::chrono_literals;

// An X server of our own for the length of a test.
class VirtualDisplay {
public:
    VirtualDisplay() {
        display_ = ":" + std::to_string(60 + getpid() % 200);
        pid_ = fork();
        if (pid_ == 0) {
            execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && !ready(); ++i) std::this_thread::sleep_for(50ms);
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return xdo("getdisplaygeometry").exit_code == 0; }
    CommandResult xdo(const std::string& args) const {
        return run_command("DISPLAY=" + display_ + " xdotool " + args);
    }
    const std::string& name() const { return display_; }

private:
    std::string display_;
    pid_t pid_ = -1;
};

// QZ#13.EXE started on the display with its answers on standard input.
class Program {
public:
    Program(const VirtualDisplay& x, const IssueFolder& issue, const std::string& keys) : x_(x) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(issue.path().c_str()) != 0) _exit(127);
            setenv("DISPLAY", x.name().c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // SDL loads the X11 and GL libraries at run time and unloads them at the end; what
            // they leave allocated shows as leaks with no stack to tell them apart by.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            int pipefd[2];
            if (pipe(pipefd) != 0) _exit(127);
            if (write(pipefd[1], keys.data(), keys.size()) != ssize_t(keys.size())) _exit(127);
            // The write end stays open in no one but us: keep standard input open for the run.
            dup2(pipefd[0], STDIN_FILENO);
            if (!freopen("/dev/null", "w", stdout)) _exit(127);
            execl("./QZ#13.EXE", "QZ#13.EXE", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && window_.empty(); ++i) {
            std::this_thread::sleep_for(100ms);
            CommandResult r = x_.xdo("search --name 'GLIMMERWICK #13'");
            if (r.exit_code == 0) window_ = r.output.substr(0, r.output.find('\n'));
        }
    }
    ~Program() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& window() const { return window_; }
    pid_t pid() const { return pid_; }

    // Waits up to the limit for the program to end; its exit code, or -1.
    int wait_exit(std::chrono::seconds limit) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

    // Resizes the window and places the desktop pointer over pixel (x, y) of the 640 x 480
    // screen, wherever the 4:3 picture sits in the window.
    void point_at(int width, int height, int x, int y) {
        x_.xdo("windowsize " + window_ + " " + std::to_string(width) + " " + std::to_string(height));
        std::this_thread::sleep_for(300ms);
        int rw = width, rh = width * 3 / 4;
        if (rh > height) rh = height, rw = height * 4 / 3;
        const int left = (width - rw) / 2, top = (height - rh) / 2;
        const int wx = left + int(std::floor((x + 0.5) * rw / 640.0));
        const int wy = top + int(std::floor((y + 0.5) * rh / 480.0));
        x_.xdo("mousemove --window " + window_ + " " + std::to_string(wx) + " " + std::to_string(wy));
        std::this_thread::sleep_for(600ms);
    }
    void click() { x_.xdo("click --window " + window_ + " 1"); }
    void key(const std::string& k) { x_.xdo("key --window " + window_ + " " + k); }

private:
    const VirtualDisplay& x_;
    pid_t pid_ = -1;
    std::string window_;
    bool ended_ = false;
};

// The pointer's sprite has an all-khaki row 9: (41, 41, 26) through the DAC.
bool pointer_drawn_at(const RgbImage& shot, int x, int y) {
    for (int c = 0; c < 16; ++c)
        if (shot.at(x + c, y + 9) != 0xA6A669u) return false;
    return true;
}

}  // namespace

TEST(SdlWindow, TheHotSpotSitsUnderTheDesktopPointerAtAnyWindowSize) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    Program p(x, issue, "190");
    ASSERT_FALSE(p.window().empty()) << "no window";
    std::this_thread::sleep_for(2500ms);  // the opening picture
    p.click();
    std::this_thread::sleep_for(2500ms);  // its fade out, the menu's fade in, with room to spare
    int shots = 0;
    for (auto [w, h] : {std::pair{640, 480}, {1000, 600}, {700, 900}, {1280, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const int px = 100 + 37 * shots, py = 150 + 29 * shots;
        p.point_at(w, h, px, py);
        p.key("F12");
        std::this_thread::sleep_for(500ms);
        char name[32];
        std::snprintf(name, sizeof name, "QZ13-%04d.png", ++shots);
        const RgbImage shot = read_png(issue / name);
        ASSERT_EQ(shot.width, 640);
        EXPECT_TRUE(pointer_drawn_at(shot, px, py));
    }
    // The DOS button leaves: the screen and the music fade, then the process ends.
    p.point_at(800, 600, 376, 450);
    p.click();
    EXPECT_EQ(p.wait_exit(10s), 0);
}

TEST(SdlWindow, AQuitRequestLeavesTheSameWayAsTheDosButton) {
    VirtualDisplay x;
    ASSERT_TRUE(x.ready()) << "no Xvfb";
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    // In the card menu, and in the menu after the opening picture: a request to quit (the
    // window's close button, or a signal, both SDL's quit event) ends with exit code 0.
    for (const std::string& keys : {std::string("19"), std::string("190")}) {
        Program p(x, issue, keys);
        ASSERT_FALSE(p.window().empty()) << "no window";
        std::this_thread::sleep_for(keys.size() == 3 ? 3000ms : 800ms);
        kill(p.pid(), SIGTERM);
        EXPECT_EQ(p.wait_exit(10s), 0) << keys;
    }
}
