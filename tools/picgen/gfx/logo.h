// Blocky logo letters: strokes on a 4 x 6 grid, rendered through a distance field.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gfx/image.h"

namespace picgen {

struct LogoText {
    // A stroke from (ax, ay) along (ux, uy) for len pixels; each end square (pushed out by
    // ext) or round.
    struct Box {
        double ax, ay, ux, uy, len, ext_a, ext_b;
        bool round_a, round_b;
    };
    std::vector<Box> boxes;
    std::vector<std::array<double, 3>> discs;  // accent dots: x, y, r
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;     // bounding box in pixels (with the stroke)
    double band_top = 0, band_bottom = 0;      // strokes are cut flat at these rows
    double width = 0;                          // advance width in pixels
    double stroke = 0;                         // half width of a stroke in pixels
    // Signed distance in pixels (negative inside).
    double sdf(double x, double y) const;
};
// Lays out text (A-Z, 0-9, Á, #, ', -, ., space) at (x, y) = top left of the capitals;
// unit is pixels per grid step, stroke the half width of strokes in grid steps, slant the
// italic shear (x shift per unit of height upwards).
LogoText logo_text(const std::string& utf8, double x, double y, double unit, double stroke = 0.55,
                   double gap = 1.1, double slant = 0);
double logo_text_width(const std::string& utf8, double unit, double stroke = 0.55,
                       double gap = 1.1);

}  // namespace picgen
