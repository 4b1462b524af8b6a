// What the window shows, read from the X server's own screen memory: pixels of one size at any
// window size and in full screen. (How long a fade takes in the window, idle and with both cores
// busy, is measured in make bench.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runner/window_support.h"

namespace {

using namespace std::chrono_literals;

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
        ASSERT_FALSE(p.window().empty()) << "no window: " << p.errors();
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
        ASSERT_FALSE(p.window().empty()) << "no window: " << p.errors();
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
