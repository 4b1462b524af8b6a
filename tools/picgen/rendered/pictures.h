// Registration of the rendered pictures, one function per source file.
#pragma once

#include <vector>

#include "picture.h"

namespace rnd {
void add_background(std::vector<PictureRecipe>& out);
void add_opening(std::vector<PictureRecipe>& out);
void add_uveggolyok(std::vector<PictureRecipe>& out);
void add_sakktabla(std::vector<PictureRecipe>& out);
void add_bolygo(std::vector<PictureRecipe>& out);
void add_urallomas(std::vector<PictureRecipe>& out);
void add_svga_kartya(std::vector<PictureRecipe>& out);
void add_alaplap(std::vector<PictureRecipe>& out);
void add_tracker(std::vector<PictureRecipe>& out);
void add_parti_logo(std::vector<PictureRecipe>& out);
void add_lovag(std::vector<PictureRecipe>& out);
void add_labirintus(std::vector<PictureRecipe>& out);
void add_autoverseny(std::vector<PictureRecipe>& out);
void add_urcsata(std::vector<PictureRecipe>& out);
void add_macska(std::vector<PictureRecipe>& out);
void add_programozo(std::vector<PictureRecipe>& out);
void add_vilagitotorony(std::vector<PictureRecipe>& out);
void add_modemezes(std::vector<PictureRecipe>& out);
void add_kapu(std::vector<PictureRecipe>& out);
void add_varos(std::vector<PictureRecipe>& out);
void add_kalandjatek(std::vector<PictureRecipe>& out);
void add_szerkesztoseg(std::vector<PictureRecipe>& out);
}  // namespace rnd
