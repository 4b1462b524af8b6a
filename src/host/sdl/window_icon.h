// The window's icon: the "#13" of the opening picture, cut at build time by qz13-icon.
#pragma once

#include <cstdint>

extern const int window_icon_size;           // width and height
extern const uint32_t window_icon_pixels[];  // 0xAABBGGRR words (SDL's ABGR8888), by rows
