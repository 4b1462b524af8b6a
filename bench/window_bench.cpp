// How long a fade takes in the window, measured from what the X server shows: idle, and with
// both cores kept busy by two other processes. The fade's steps aim at deadlines counted from its
// start, so neither presenting frames nor a busy machine should stretch it: 0.40 s, within 10 %.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "runner/window_support.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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

int main() {
    std::printf(
        "\nThe fade in the window (the exit's, by the DOS button; Xvfb), the middle of three\n\n");
    std::printf("| machine | fade | goal |\n|---|---|---|\n");
    int status = 0;
    for (const bool busy : {false, true}) {
        std::vector<double> seconds;
        for (int i = 0; i < 3; ++i) seconds.push_back(measured_fade_seconds(busy));
        std::sort(seconds.begin(), seconds.end());
        if (seconds[1] == 0) {
            std::printf("| %s | not measured (no Xvfb, or too few frames) | 0.40 s ± 10 %% |\n",
                        busy ? "both cores busy" : "idle");
            status = 1;
            continue;
        }
        std::printf("| %s | %.3f s (%.3f, %.3f, %.3f) | 0.40 s ± 10 %% |\n",
                    busy ? "both cores busy" : "idle", seconds[1], seconds[0], seconds[1],
                    seconds[2]);
    }
    return status;
}
