// A long headless run of random clicks across every screen: menu, articles, pictures, credits,
// sound. Whatever the reader does, nothing crashes and memory does not grow.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "runner/runner_support.h"

namespace {

// A script of random clicks (never on the DOS button, so the run goes on to the end).
std::string random_clicks(int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::ostringstream s;
    s << "key 1\nkey 9\nkey 0\n";
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const int buttons[][2] = {{24, 56},   {84, 116},  {144, 176},
                                     {228, 264}, {284, 316}, {440, 620}};
    for (int i = 0; i < count; ++i) {
        const int what = pick(0, 99);
        if (what < 55) {  // an entry of either column
            const int entry = pick(0, 35);
            s << "click " << (entry < 18 ? pick(32, 287) : pick(360, 607)) << ' '
              << (7 + entry % 18) * 16 + pick(0, 15) << '\n';
        } else if (what < 95) {  // a button of the bar
            const auto& b = buttons[pick(0, 5)];
            s << "click " << pick(b[0], b[1]) << ' ' << pick(432, 468) << '\n';
        } else if (what < 98) {
            s << "move " << pick(0, 639) << ' ' << pick(0, 479) << '\n';
        } else {
            s << "rclick " << pick(0, 639) << ' ' << pick(0, 479) << '\n';
        }
    }
    return s.str();
}

struct Measured {
    int exit_code = -1;
    long peak_kb = 0;
};

// Runs the runner on a script and reads its peak memory from the kernel.
Measured run_measured(const IssueFolder& issue, const std::string& script_name) {
    Measured result;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(issue.path().c_str()) != 0) _exit(127);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execl("./qz13-headless", "qz13-headless", script_name.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peak_kb = usage.ru_maxrss;
    return result;
}

}  // namespace

TEST(Soak, AHundredThousandRandomCommandsLeaveMemoryWhereTheFirstThousandPutIt) {
    IssueFolder issue;
    const std::string all = random_clicks(100000, 1994);
    // The first thousand commands are the start of the same script.
    size_t cut = 0;
    for (int lines = 0; lines < 3 + 1000; ++lines) cut = all.find('\n', cut) + 1;
    write_bytes(issue / "first.txt", std::vector<uint8_t>(all.begin(), all.begin() + long(cut)));
    write_bytes(issue / "all.txt", std::vector<uint8_t>(all.begin(), all.end()));

    const Measured first = run_measured(issue, "first.txt");
    const Measured whole = run_measured(issue, "all.txt");
    // Both end when their script does, while the program waits for the next click.
    EXPECT_EQ(first.exit_code, 3);
    EXPECT_EQ(whole.exit_code, 3);
    ASSERT_GT(first.peak_kb, 0);
    EXPECT_LE(whole.peak_kb, first.peak_kb + first.peak_kb / 20)
        << "peak after 1,000 commands " << first.peak_kb << " KB, after 100,000 " << whole.peak_kb
        << " KB";
}
