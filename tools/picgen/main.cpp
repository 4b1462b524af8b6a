// Generates the pictures (and the menu background) into a folder, the same bytes on
// every run. Usage: qz13-picgen OUTDIR [FILE...]  (only the named files when some are given)
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "pcx.h"
#include "picture.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [FILE...]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    std::set<std::string> only(argv + 2, argv + argc);
    std::vector<PictureRecipe> recipes;
    add_rendered_pictures(recipes);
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
