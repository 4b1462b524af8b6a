// The pictures, one source file each: pictures/<name>.cpp makes <name>.pcx (with '-'
// for '_'), through make_<name>().
#pragma once

#include "picture.h"

namespace picgen {

Picture make_alaplap();
Picture make_autoverseny();
Picture make_background();
Picture make_bolygo();
Picture make_kalandjatek();
Picture make_kapu();
Picture make_labirintus();
Picture make_lovag();
Picture make_macska();
Picture make_modemezes();
Picture make_opening();
Picture make_parti_logo();
Picture make_programozo();
Picture make_sakktabla();
Picture make_svga_kartya();
Picture make_szerkesztoseg();
Picture make_tracker();
Picture make_urallomas();
Picture make_urcsata();
Picture make_uveggolyok();
Picture make_varos();
Picture make_vilagitotorony();

}  // namespace picgen
