// The picture toolkit's core: numbers and colours, the canvas and its shapes, noise, the font,
// the logo letters and the quantiser. The specialised parts (sprites, ray tracing, monitors,
// chrome letters, circuit boards, fractals) have headers of their own.
#pragma once

#include "gfx/font.h"
#include "gfx/image.h"
#include "gfx/logo.h"
#include "gfx/maths.h"
#include "gfx/noise.h"
#include "gfx/quantize.h"
