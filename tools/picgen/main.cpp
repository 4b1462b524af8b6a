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
    // block: those test the viewer's joining of a palette split over two blocks.
    std::vector<PictureRecipe> recipes = {
        {"background.pcx", make_background, {}},
        {"opening.pcx", make_opening, {}},
        {"uveggolyok.pcx", make_uveggolyok, {}},
        {"sakktabla.pcx", make_sakktabla, {}},
        {"bolygo.pcx", make_bolygo, {}},
        {"urallomas.pcx", make_urallomas, 60u},
        {"svga-kartya.pcx", make_svga_kartya, {}},
        {"alaplap.pcx", make_alaplap, {}},
        {"tracker.pcx", make_tracker, {}},
        {"parti-logo.pcx", make_parti_logo, {}},
        {"lovag.pcx", make_lovag, {}},
        {"labirintus.pcx", make_labirintus, {}},
        {"autoverseny.pcx", make_autoverseny, {}},
        {"urcsata.pcx", make_urcsata, {}},
        {"macska.pcx", make_macska, 25u},
        {"programozo.pcx", make_programozo, {}},
        {"vilagitotorony.pcx", make_vilagitotorony, {}},
        {"modemezes.pcx", make_modemezes, {}},
        {"kapu.pcx", make_kapu, {}},
        {"varos.pcx", make_varos, {}},
        {"kalandjatek.pcx", make_kalandjatek, {}},
        {"szerkesztoseg.pcx", make_szerkesztoseg, {}},
    };
    add_procedural_pictures(recipes);
    try {
        for (const PictureRecipe& r : recipes) {
            if (!only.empty() && !only.count(r.file)) continue;
            write_file_if_changed(dir + "/" + r.file, encode_pcx(r.make(), r.last_block));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qz13-picgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
