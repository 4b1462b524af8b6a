// The procedural pictures, one function each.
#pragma once

#include "picture.h"

namespace proc {

Picture make_mandelbrot();
Picture make_julia();
Picture make_plasma();
Picture make_fire();
Picture make_tunnel();
Picture make_ripples();
Picture make_starfield();
Picture make_copper();
Picture make_sunset();
Picture make_mountains();
Picture make_winter_forest();
Picture make_fern();
Picture make_galaxy();
Picture make_lorenz();
Picture make_crystal_cave();
Picture make_voxel();
Picture make_ocean();
Picture make_fractal_tree();
Picture make_gate_landscape();

}  // namespace proc
