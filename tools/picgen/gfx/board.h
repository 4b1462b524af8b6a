// Circuit boards as height fields: components are painted into height, colour and shine
// grids in millimetres (x to the right, z away from the viewer, y up), then ray-marched in
// perspective with shadows, contact darkening and highlights.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/rt.h"

namespace picgen {

struct Board {
    double x0, z0, cell;  // world position of cell (0, 0) and cell size in mm
    int nx, nz;
    std::vector<float> h;      // height of the top surface
    std::vector<V3> col;       // colour of the top surface (also of the walls below it)
    std::vector<float> shine;  // specular strength

    Board(double x_min, double z_min, double x_max, double z_max, double cell_mm, V3 ground);
    size_t idx(int i, int k) const { return size_t(k) * size_t(nx) + size_t(i); }
    int ci(double x) const { return int(std::floor((x - x0) / cell)); }
    int ck(double z) const { return int(std::floor((z - z0) / cell)); }
    double cx(int i) const { return x0 + (i + 0.5) * cell; }
    double cz(int k) const { return z0 + (k + 0.5) * cell; }

    // Calls f(i, k, x, z) for every cell whose centre lies in the rectangle.
    void each(double ax, double az, double bx, double bz,
              const std::function<void(int, int, double, double)>& f);
    // A block with its top at height top; round > 0 softens the top edges over that many mm.
    void box(double ax, double az, double bx, double bz, double top, V3 c, double sh = 0.2,
             double round = 0);
    // Colour only, at any height (print, traces, labels).
    void paint(double ax, double az, double bx, double bz, V3 c, double sh = -1);
    // Upright cylinder (capacitor can) with a domed top edge.
    void can(double cx, double cz, double r, double top, V3 c, double sh = 0.5);
    // Cylinder lying along x (resistor, battery) resting on height base.
    void rod(double ax, double bx, double cz, double r, double base, V3 c, double sh = 0.4);
    // Text in the 5 x 7 font, px mm per font pixel, on whatever is there.
    void text(double x, double z, const std::string& s, double px, V3 c, int advance = 6);
    // A copper trace as a polyline of given width.
    void trace(const std::vector<Pt>& pts, double width, V3 c, double sh = -1);

    double height(double x, double z) const;  // bilinear, clamped
    V3 colour(double x, double z) const;      // nearest
    double shininess(double x, double z) const;
    float max_height() const;
};

// Common parts, standing on a board whose top is at height base.
const V3 kChipBlack = rgb(30, 30, 34), kTin = rgb(196, 198, 204), kGold = rgb(226, 172, 70);
// A flat square or oblong package with gull-wing pins on all four sides.
void part_quad(Board& b, double cx, double cz, double w, double d, int n, double pitch, double leg,
               double base);
// A DIP package from corner (x, z): along x unless along_z; pins on both long sides.
void part_dip(Board& b, double x, double z, int pins, double width, double base,
              bool along_z = false);

struct BoardLight {
    V3 dir;  // towards the light; horizontal part must be along (-1, +1)
    V3 colour{1, 1, 1};
    V3 ambient{0.3, 0.3, 0.34};
};

// Renders the board; background(ray) gives what lies beyond it.
Image render_board(const Board& b, const Camera& cam, const BoardLight& light,
                   const std::function<V3(const Ray&)>& background, double aa_threshold = 0.06);

// The desk a board lies on: two colours mixed by noise of this scale and seed.
struct Desk {
    V3 dark, light;
    double scale;
    int seed;
};

// The board on its desk, lit as inside the grid, darkened towards the corners by `vignette`
// as a lamp-lit photograph would be.
Image photograph_board(const Board& b, const Camera& cam, const BoardLight& light, const Desk& desk,
                       double vignette);

}  // namespace picgen
