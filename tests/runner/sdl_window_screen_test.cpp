// What the window shows, read from the X server's own screen memory: pixels of one size at any
// window size and in full screen, and fades that take their time on a busy machine too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runner/window_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

uint32_t channel(uint32_t rgb, int c) {
    return (rgb >> (16 - 8 * c)) & 0xFF;
}

// The screen of w x h scaled the sharp way: each pixel repeated the largest whole number of
// times that fits, then the rest of the way with linear filtering between pixel centres.
RgbImage sharp_scaled(const RgbImage& screen, int w, int h) {
    const int kx = std::max(1, w / screen.width), ky = std::max(1, h / screen.height);
    const int mw = screen.width * kx, mh = screen.height * ky;
    auto multiple = [&](int x, int y) { return screen.at(x / kx, y / ky); };
    RgbImage out;
    out.width = w;
    out.height = h;
    for (int y = 0; y < h; ++y) {
        const double v = std::clamp((y + 0.5) * mh / h - 0.5, 0.0, mh - 1.0);
        const int y0 = int(v), y1 = std::min(y0 + 1, mh - 1);
        for (int x = 0; x < w; ++x) {
            const double u = std::clamp((x + 0.5) * mw / w - 0.5, 0.0, mw - 1.0);
            const int x0 = int(u), x1 = std::min(x0 + 1, mw - 1);
            const double fx = u - x0, fy = v - y0;
            uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c) {
                const double top =
                    channel(multiple(x0, y0), c) * (1 - fx) + channel(multiple(x1, y0), c) * fx;
                const double bottom =
                    channel(multiple(x0, y1), c) * (1 - fx) + channel(multiple(x1, y1), c) * fx;
                rgb = rgb << 8 | uint32_t(std::lround(top * (1 - fy) + bottom * fy));
            }
            out.pixels.push_back(rgb);
        }
    }
    return out;
}

// How far the window's picture strays from the expected one: the share of pixels off by more
// than a rounding's worth in any channel.
double stray(const RgbImage& got, const RgbImage& want) {
    size_t off = 0;
    for (size_t i = 0; i < want.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(channel(got.pixels[i], c)) - int(channel(want.pixels[i], c))) > 6) {
                ++off;
                break;
            }
    return double(off) / double(want.pixels.size());
}

// Waits until the 4:3 picture inside the area of the screen (the window's inside) shows the
// machine's screen scaled the sharp way.
::testing::AssertionResult shows_sharp(const ScreenMemory& memory,
                                       const std::function<Program::Geometry()>& area,
                                       const RgbImage& screen) {
    double last = 1;
    const bool ok = eventually([&] {
        const Program::Geometry g = area();
        if (g.width <= 0 || g.x < 0 || g.y < 0 || g.x + g.width > memory.width() ||
            g.y + g.height > memory.height())
            return false;
        const Program::Geometry r = picture_in(g.width, g.height);
        const RgbImage got = memory.grab(g.x + r.x, g.y + r.y, r.width, r.height);
        last = stray(got, sharp_scaled(screen, r.width, r.height));
        return last < 0.001;
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixels off: " << last * 100 << " %";
}

}  // namespace

// The text screen's 640 x 400 at 960 x 720 (1.5 and 1.8 times), and in full screen on the
// display's 1280 x 1024 (twice, then 1.2 times down): every glyph the same shape wherever it
// stands, where nearest neighbours alone make strokes of one pixel one or two pixels wide by
// turns.
TEST(SdlWindowScreen, PixelsAreOfOneSizeAtAnyWindowSizeAndInFullScreen) {
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    const RgbImage screen = runner_screen(QZ13_EDGE_ISSUE_OUT, "key 1\n");
    ASSERT_EQ(screen.height, 400);
    {
        VirtualDisplay x;
        ASSERT_TRUE(x.ready()) << "no Xvfb";
        Program p(x, issue, "1");
        ASSERT_FALSE(p.window().empty()) << "no window";
        ASSERT_TRUE(p.shows(screen));
        p.resize(960, 720);
        EXPECT_TRUE(shows_sharp(
            x.screen(), [&] { return p.geometry(); }, screen))
            << "at 960 x 720";
    }
    {
        // Full screen is the window manager's to give.
        VirtualDisplay x(true);
        ASSERT_TRUE(x.ready()) << "no Xvfb with openbox";
        Program p(x, issue, "1");
        ASSERT_FALSE(p.window().empty()) << "no window";
        ASSERT_TRUE(p.shows(screen));
        const Program::Geometry whole{0, 0, x.screen().width(), x.screen().height()};
        auto full = [&] {
            const Program::Geometry g = p.geometry();
            return g.width == whole.width && g.height == whole.height;
        };
        // Alt+Enter reaches the window once the manager has given it the focus: pressed again
        // while it has not come through.
        ASSERT_TRUE(eventually([&] {
            if (full()) return true;
            p.key_in_focus("alt+Return");
            return eventually(full, 100ms, 10s);
        })) << "no full screen";
        EXPECT_TRUE(shows_sharp(
            x.screen(), [&] { return whole; }, screen))
            << "in full screen";
    }
}

namespace {

// Two processes that keep both cores busy while they live.
class BusyCores {
  public:
    BusyCores() {
        for (pid_t& pid : pids_) {
            pid = fork();
            if (pid == 0) {
                volatile unsigned n = 0;
                for (;;) n = n + 1;
            }
        }
    }
    ~BusyCores() {
        for (pid_t pid : pids_) {
            if (pid <= 0) continue;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

  private:
    pid_t pids_[2] = {-1, -1};
};

// The exit's fade as the window shows it: leaves by the DOS button while a thread samples the
// brightest channel in the window, and gives the fade's length from how fast that falls.
double measured_fade_seconds(bool busy) {
    VirtualDisplay x;
    if (!x.ready()) return 0;
    IssueFolder issue(QZ13_EDGE_ISSUE_OUT);
    const RgbImage opening = runner_screen(QZ13_EDGE_ISSUE_OUT, "key 1\nkey 9\nkey 0\n");
    Program p(x, issue, "190");
    if (!p.shows(opening)) return 0;
    p.click();
    p.point_at(640, 480, 376, 450);
    if (!p.shows([](const RgbImage& s) { return pointer_drawn_at(s, 376, 450); })) return 0;
    const Program::Geometry g = p.geometry();
    // The brightest pixels of the menu: every channel falls one level a step, so the brightest
    // one falls from the top all the way down.
    std::vector<std::pair<int, int>> spots;
    uint32_t top = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int xx = g.x; xx < g.x + g.width; ++xx) {
            const uint32_t rgb = x.screen().at(xx, y);
            uint32_t most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, channel(rgb, c));
            if (most > top) spots.clear(), top = most;
            if (most == top && spots.size() < 64) spots.push_back({xx, y});
        }
    auto brightest = [&] {
        uint32_t most = 0;
        for (auto [sx, sy] : spots) {
            const uint32_t rgb = x.screen().at(sx, sy);
            for (int c = 0; c < 3; ++c) most = std::max(most, channel(rgb, c));
        }
        return most;
    };
    struct Sample {
        double seconds;
        int level;  // the DAC's 6-bit level of the brightest channel
    };
    std::vector<Sample> samples;  // the sampler's until it is joined
    std::atomic<int> latest{-1};
    std::atomic<bool> done{false};
    const int first = int(brightest() >> 2);
    std::unique_ptr<BusyCores> load;
    if (busy) load = std::make_unique<BusyCores>();
    const auto start = Clock::now();
    std::thread sampler([&] {
        while (!done) {
            const int level = int(brightest() >> 2);
            samples.push_back({std::chrono::duration<double>(Clock::now() - start).count(), level});
            latest = level;
            std::this_thread::sleep_for(1ms);
        }
    });
    p.click();
    eventually([&] { return latest == 0; }, 20ms);
    done = true;
    sampler.join();
    load.reset();
    p.wait_exit();
    // Each of the fade's 64 steps takes one level off every channel: the fade's length is 64
    // levels at the rate the brightest one falls, fitted to the moments each new frame showed.
    double n = 0, st = 0, sl = 0, stt = 0, stl = 0;
    int shown = first, highest = 0, lowest = first;
    for (const Sample& s : samples) {
        if (s.level == shown) continue;
        shown = s.level;
        if (s.level <= 0 || s.level >= first) continue;
        highest = std::max(highest, s.level);
        lowest = std::min(lowest, s.level);
        n += 1;
        st += s.seconds;
        sl += s.level;
        stt += s.seconds * s.seconds;
        stl += s.seconds * s.level;
    }
    // A busy machine shows fewer frames; enough of them must span the way down.
    if (n < 5 || highest - lowest < first / 2) return 0;
    const double levels_per_second = -(n * stl - st * sl) / (n * stt - st * st);
    return 64 / levels_per_second;
}

}  // namespace

// A fade takes 0.4 s in the window, however long presenting takes and however busy the
// machine: its steps aim at deadlines counted from its start.
TEST(SdlWindowScreen, AFadeTakesItsTimeAlsoWithBothCoresBusy) {
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "both cores busy" : "idle");
        // What else runs on the machine may hold up a frame or the sampling: the middle of
        // three measurements.
        std::vector<double> seconds;
        for (int i = 0; i < 3; ++i) seconds.push_back(measured_fade_seconds(busy));
        std::sort(seconds.begin(), seconds.end());
        EXPECT_NEAR(seconds[1], 0.40, 0.04)
            << seconds[0] << " s, " << seconds[1] << " s, " << seconds[2] << " s";
    }
}
