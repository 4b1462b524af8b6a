// Where the screen goes in a window or a page, and which pixel a position in it points at.
#include "host/common/screen_fit.h"

#include <gtest/gtest.h>

TEST(ScreenFit, EveryHostPutsTheScreenAt4To3AndMapsThePointerAlike) {
    const struct {
        int w, h;            // the window or page area
        ScreenRect rect;     // where the screen goes
        int x, y;            // a position in the window
        int unit_x, unit_y;  // the driver units it reads as
    } cases[] = {
        {640, 480, {0, 0, 640, 480}, 0, 0, 1, 1},  // a pixel's middle
        {640, 480, {0, 0, 640, 480}, 639, 479, 1279, 959},
        {1280, 960, {0, 0, 1280, 960}, 1279, 959, 1279, 959},  // two pixels of the window to one
        {1280, 720, {160, 0, 960, 720}, 160, 0, 0, 0},         // bars left and right
        {1280, 720, {160, 0, 960, 720}, 1119, 719, 1279, 959},
        {1280, 720, {160, 0, 960, 720}, 10, 700, 0, 934},   // in a bar: clamped to the edge
        {800, 1000, {0, 200, 800, 600}, 400, 100, 640, 0},  // bars above and below
        {800, 1000, {0, 200, 800, 600}, 799, 999, 1279, 959},
        {1000, 700, {33, 0, 933, 700}, 532, 350, 685, 480},  // a size that divides unevenly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.x << ", " << c.y);
        const ScreenRect r = fit_screen(c.w, c.h);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
        const machine::MouseReading m = mouse_reading_at(r, c.x, c.y, 1);
        EXPECT_EQ(m.x, c.unit_x);
        EXPECT_EQ(m.y, c.unit_y);
        EXPECT_EQ(m.buttons, 1);
    }
}
