// A generated picture: palette-indexed pixels and an 8-bit palette, written out as PCX.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;         // width * height colour indexes, rows top to bottom
    std::array<uint8_t, 768> palette{};  // 8-bit red, green, blue per index

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    void set_colour(int index, int r, int g, int b) {
        palette[index * 3] = uint8_t(r);
        palette[index * 3 + 1] = uint8_t(g);
        palette[index * 3 + 2] = uint8_t(b);
    }
};

// A picture the generator writes: its file name, how to make it and, when it matters, the
// size the last 4,096-byte block of the file must have (the encoder pads its runs to reach it).
struct PictureRecipe {
    std::string file;
    std::function<Picture()> make;
    std::optional<unsigned> last_block;
};
