#include "data/builtin.h"

namespace {

// '.' transparent, 'k' colour 197 (khaki), 'Y' colour 254 (yellow). Rows 0-8 are the arrow,
// its tip the hot spot; rows 9-15 a badge with the letters QZ.
constexpr char picture[16][17] = {
    "kk..............", "kYkk............", "kYYYkk..........", "kYYYYYkk........",
    "kYYYYYYYkk......", "kYYYYYYYYYkk....", "kkkkYYkkkkkkkk..", "....kYYk........",
    ".....kYYk.......", "kkkkkkkkkkkkkkkk", "YYYYYYYYYYYYYYYY", ".kkYYYkkkYYYYYk.",
    ".kYkkkYkkkkkYkk.", ".kYkYkYkkkkYkkk.", ".kYkkYkkkkYkkkk.", ".kkYYkYkkYYYYYk.",
};

constexpr std::array<uint8_t, 256> from_picture() {
    std::array<uint8_t, 256> out{};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            out[r * 16 + c] = picture[r][c] == 'k' ? 197 : picture[r][c] == 'Y' ? 254 : 0;
    return out;
}

}  // namespace

const std::array<uint8_t, 256> pointer_sprite = from_picture();
