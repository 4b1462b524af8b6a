// A front-facing CRT monitor for the illustrations: bevelled case, a bulging screen showing
// a small picture (text or graphics drawn at the tube's own resolution), scanlines and glow.
#pragma once

#include "gfx/image.h"

namespace picgen {

struct CrtStyle {
    V3 case_light = rgb(214, 206, 186), case_dark = rgb(120, 112, 96);
    double glow = 0.35;       // light spilled around the screen
    double scanlines = 0.18;  // darkening of every other tube line
    double light = 1.0;       // brightness of the case (1 lit, lower in a dark room)
};

// Draws the monitor in the box (x, y, w, h); the screen takes the upper part.
void draw_crt(Image& img, double x, double y, double w, double h, const Image& screen,
              const CrtStyle& style = {});

}  // namespace picgen
