#include "picture.h"
#include "procedural/pictures.h"

void add_procedural_pictures(std::vector<PictureRecipe>& out) {
    using namespace proc;
    out.push_back({"mandelbrot.pcx", make_mandelbrot, {}});
    out.push_back({"julia.pcx", make_julia, {}});
    out.push_back({"plazma.pcx", make_plasma, 177u});
    out.push_back({"tuz.pcx", make_fire, {}});
    out.push_back({"alagut.pcx", make_tunnel, {}});
    out.push_back({"hullamok.pcx", make_ripples, {}});
    out.push_back({"csillagmezo.pcx", make_starfield, {}});
    out.push_back({"copper.pcx", make_copper, {}});
    out.push_back({"naplemente.pcx", make_sunset, {}});
    out.push_back({"hegyek.pcx", make_mountains, 475u});
    out.push_back({"teli-erdo.pcx", make_winter_forest, {}});
    out.push_back({"pafrany.pcx", make_fern, {}});
    out.push_back({"galaxis.pcx", make_galaxy, {}});
    out.push_back({"lorenz.pcx", make_lorenz, {}});
    out.push_back({"kristalybarlang.pcx", make_crystal_cave, {}});
    out.push_back({"voxel.pcx", make_voxel, {}});
    out.push_back({"ocean.pcx", make_ocean, {}});
    out.push_back({"fraktalfa.pcx", make_fractal_tree, {}});
    out.push_back({"kapu-taj.pcx", make_gate_landscape, {}});
}
