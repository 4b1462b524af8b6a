#include "picture.h"
#include "pictures.h"

void add_rendered_pictures(std::vector<PictureRecipe>& out) {
    rnd::add_background(out);
    rnd::add_opening(out);
    rnd::add_uveggolyok(out);
    rnd::add_sakktabla(out);
    rnd::add_bolygo(out);
    rnd::add_urallomas(out);
    rnd::add_svga_kartya(out);
    rnd::add_alaplap(out);
    rnd::add_tracker(out);
    rnd::add_parti_logo(out);
    rnd::add_lovag(out);
    rnd::add_labirintus(out);
    rnd::add_autoverseny(out);
    rnd::add_urcsata(out);
    rnd::add_macska(out);
    rnd::add_programozo(out);
    rnd::add_vilagitotorony(out);
    rnd::add_modemezes(out);
    rnd::add_kapu(out);
    rnd::add_varos(out);
    rnd::add_kalandjatek(out);
    rnd::add_szerkesztoseg(out);
}
