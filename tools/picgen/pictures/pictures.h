// The pictures, one source file each: pictures/<name>.cpp makes <name>.pcx (with '-'
// for '_'), through make_<name>().
#pragma once

#include "picture.h"

namespace picgen {

Picture make_alagut();
Picture make_alaplap();
Picture make_autoverseny();
Picture make_background();
Picture make_bolygo();
Picture make_copper();
Picture make_csillagmezo();
Picture make_fraktalfa();
Picture make_galaxis();
Picture make_hegyek();
Picture make_hullamok();
Picture make_julia();
Picture make_kalandjatek();
Picture make_kapu();
Picture make_kapu_taj();
Picture make_kristalybarlang();
Picture make_labirintus();
Picture make_lorenz();
Picture make_lovag();
Picture make_macska();
Picture make_mandelbrot();
Picture make_modemezes();
Picture make_naplemente();
Picture make_ocean();
Picture make_opening();
Picture make_pafrany();
Picture make_parti_logo();
Picture make_plazma();
Picture make_programozo();
Picture make_sakktabla();
Picture make_svga_kartya();
Picture make_szerkesztoseg();
Picture make_teli_erdo();
Picture make_tracker();
Picture make_tuz();
Picture make_urallomas();
Picture make_urcsata();
Picture make_uveggolyok();
Picture make_varos();
Picture make_vilagitotorony();
Picture make_voxel();

}  // namespace picgen
