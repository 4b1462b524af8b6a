// Generates the pictures (and the menu background) into a folder, the same bytes on
// every run. Usage: qz13-picgen OUTDIR [FILE...]  (only the named files when some are given)
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "pcx.h"
#include "picture.h"
#include "pictures/pictures.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [FILE...]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    std::set<std::string> only(argv + 2, argv + argc);
    using namespace picgen;
    // Each picture's file, its maker and, for some, the size of the file's last 4,096-byte
    // block: those make the viewer join the palette from two blocks.
    const std::vector<PictureRecipe> recipes = {
        {"alagut.pcx", make_alagut, {}},
        {"alaplap.pcx", make_alaplap, {}},
        {"autoverseny.pcx", make_autoverseny, {}},
        {"background.pcx", make_background, {}},
        {"bolygo.pcx", make_bolygo, {}},
        {"copper.pcx", make_copper, {}},
        {"csillagmezo.pcx", make_csillagmezo, {}},
        {"fraktalfa.pcx", make_fraktalfa, {}},
        {"galaxis.pcx", make_galaxis, {}},
        {"hegyek.pcx", make_hegyek, 475u},
        {"hullamok.pcx", make_hullamok, {}},
        {"julia.pcx", make_julia, {}},
        {"kalandjatek.pcx", make_kalandjatek, {}},
        {"kapu.pcx", make_kapu, {}},
        {"kapu-taj.pcx", make_kapu_taj, {}},
        {"kristalybarlang.pcx", make_kristalybarlang, {}},
        {"labirintus.pcx", make_labirintus, {}},
        {"lorenz.pcx", make_lorenz, {}},
        {"lovag.pcx", make_lovag, {}},
        {"macska.pcx", make_macska, 25u},
        {"mandelbrot.pcx", make_mandelbrot, {}},
        {"modemezes.pcx", make_modemezes, {}},
        {"naplemente.pcx", make_naplemente, {}},
        {"ocean.pcx", make_ocean, {}},
        {"opening.pcx", make_opening, {}},
        {"pafrany.pcx", make_pafrany, {}},
        {"parti-logo.pcx", make_parti_logo, {}},
        {"plazma.pcx", make_plazma, 177u},
        {"programozo.pcx", make_programozo, {}},
        {"sakktabla.pcx", make_sakktabla, {}},
        {"svga-kartya.pcx", make_svga_kartya, {}},
        {"szerkesztoseg.pcx", make_szerkesztoseg, {}},
        {"teli-erdo.pcx", make_teli_erdo, {}},
        {"tracker.pcx", make_tracker, {}},
        {"tuz.pcx", make_tuz, {}},
        {"urallomas.pcx", make_urallomas, 60u},
        {"urcsata.pcx", make_urcsata, {}},
        {"uveggolyok.pcx", make_uveggolyok, {}},
        {"varos.pcx", make_varos, {}},
        {"vilagitotorony.pcx", make_vilagitotorony, {}},
        {"voxel.pcx", make_voxel, {}},
    };
    for (const PictureRecipe& r : recipes) {
        if (!only.empty() && !only.count(r.file)) continue;
        try {
            write_file_if_changed(dir + "/" + r.file, encode_pcx(r.make(), r.last_block));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qz13-picgen: %s: %s\n", r.file.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
