// Chrome logo letters: bevelled faces reflecting an environment ramp, an optional extruded
// side, drop shadow and glow. Shared by the menu background, the title card and the party logo.
#pragma once

#include <functional>

#include "gfx/image.h"
#include "gfx/logo.h"

namespace picgen {

struct ChromeStyle {
    std::function<V3(double)> env;              // reflection colour, 0 = top of letters, 1 = bottom
    double bevel = 3;                           // bevel width in pixels
    double bend = 0.22;                         // how much the bevel normal shifts the reflection
    V3 light = normalize(V3(-0.6, -0.7, 0.5));  // key light (y down, z towards the viewer)
    double specular = 0.5, spec_power = 12;
    double rim = 0.7;  // darkening of the outermost pixel ring
    // Extrusion: depth in steps of (ex, ey) pixels, and the side colour from shade 0..1 and depth
    // 0..1.
    int extrude = 0;
    double ex = 0.5, ey = 1;
    std::function<V3(double, double)> side;
    double shadow_dx = 4, shadow_dy = 3, shadow_strength = 0.85;
    int shadow_blur = 2;
    V3 glow_colour{};  // soft halo around the letters (added)
    double glow_radius = 5;
};

void draw_chrome(Image& img, const LogoText& text, const ChromeStyle& style);

}  // namespace picgen
