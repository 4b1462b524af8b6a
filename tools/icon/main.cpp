// qz13-icon: the program's icon, cut from the magazine's own art (the "#13" of the opening
// picture): square PNGs in the freedesktop icon theme's layout, for a package to install, and a
// C++ source with the pixels the window shows as its icon.
//
//   qz13-icon PICTURE.pcx LEFT TOP SIZE ICON-DIR NAME SOURCE.cpp
//
// writes ICON-DIR/hicolor/NxN/apps/NAME.png for N = 16, 32, 48, 64, 128, 256, and SOURCE.cpp.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int sizes[] = {16, 32, 48, 64, 128, 256};
constexpr int window_icon_size = 64;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

unsigned le16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | unsigned(b[at + 1]) << 8;
}

// A 256-colour PCX (8 bits, one plane, run-length coded, the palette after a 0Ch at the end).
std::optional<Picture> read_pcx(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 128 + 769 || b[0] != 0x0A || b[3] != 8 || b[65] != 1 ||
        b[b.size() - 769] != 0x0C) {
        error = "not a 256-colour PCX file";
        return std::nullopt;
    }
    Picture p;
    p.width = int(le16(b, 8) - le16(b, 4) + 1);
    p.height = int(le16(b, 10) - le16(b, 6) + 1);
    const size_t line = le16(b, 66);
    const uint8_t* palette = &b[b.size() - 768];
    std::vector<uint8_t> indices;
    indices.reserve(line * size_t(p.height));
    for (size_t i = 128; i < b.size() - 769 && indices.size() < line * size_t(p.height);) {
        size_t count = 1;
        if ((b[i] & 0xC0) == 0xC0) count = b[i++] & 0x3F;
        if (i >= b.size() - 769) break;
        indices.insert(indices.end(), count, b[i++]);
    }
    if (p.width <= 0 || p.height <= 0 || size_t(p.width) > line ||
        indices.size() < line * size_t(p.height)) {
        error = "its pixel data is cut short";
        return std::nullopt;
    }
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = &palette[indices[size_t(y) * line + size_t(x)] * 3];
            p.pixels.push_back({double(c[0]), double(c[1]), double(c[2])});
        }
    return p;
}

// The square at (left, top) scaled to n x n, each pixel the average of the area it covers.
std::vector<uint8_t> scaled(const Picture& p, int left, int top, int size, int n) {
    std::vector<uint8_t> rgba;
    const double step = double(size) / n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgb sum;
            double weight = 0;
            for (int sy = int(y * step); sy < int(std::ceil((y + 1) * step)); ++sy)
                for (int sx = int(x * step); sx < int(std::ceil((x + 1) * step)); ++sx) {
                    // How much of the source pixel lies inside the destination pixel.
                    const double wx =
                        std::min(sx + 1.0, (x + 1) * step) - std::max(double(sx), x * step);
                    const double wy =
                        std::min(sy + 1.0, (y + 1) * step) - std::max(double(sy), y * step);
                    const Rgb& c = p.at(left + sx, top + sy);
                    sum.r += c.r * wx * wy;
                    sum.g += c.g * wx * wy;
                    sum.b += c.b * wx * wy;
                    weight += wx * wy;
                }
            for (double v : {sum.r, sum.g, sum.b}) rgba.push_back(uint8_t(v / weight + 0.5));
            rgba.push_back(255);
        }
    return rgba;
}

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int n) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(n);
    png.height = png_uint_32(n);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "usage: qz13-icon PICTURE.pcx LEFT TOP SIZE ICON-DIR NAME SOURCE.cpp\n");
        return 2;
    }
    const std::string picture = argv[1], icon_dir = argv[5], name = argv[6], source = argv[7];
    const int left = std::atoi(argv[2]), top = std::atoi(argv[3]), size = std::atoi(argv[4]);
    std::string error;
    const std::optional<Picture> p = read_pcx(picture, error);
    if (!p) {
        std::fprintf(stderr, "qz13-icon: %s: %s\n", picture.c_str(), error.c_str());
        return 1;
    }
    if (left < 0 || top < 0 || size <= 0 || left + size > p->width || top + size > p->height) {
        std::fprintf(stderr, "qz13-icon: %s: the square %d,%d of %d does not fit its %dx%d\n",
                     picture.c_str(), left, top, size, p->width, p->height);
        return 1;
    }
    for (int n : sizes) {
        const std::string dir =
            icon_dir + "/hicolor/" + std::to_string(n) + "x" + std::to_string(n) + "/apps";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        if (!write_png(path, scaled(*p, left, top, size, n), n)) {
            std::fprintf(stderr, "qz13-icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // The window's icon: 0xAABBGGRR words, SDL's ABGR8888.
    const std::vector<uint8_t> rgba = scaled(*p, left, top, size, window_icon_size);
    std::ofstream out(source);
    out << "// Made by qz13-icon from " << std::filesystem::path(picture).filename().string()
        << ": do not edit.\n#include \"host/sdl/window_icon.h\"\n\n"
        << "const int window_icon_size = " << window_icon_size << ";\n"
        << "const uint32_t window_icon_pixels[] = {\n";
    for (size_t i = 0; i < rgba.size(); i += 4) {
        char word[16];
        std::snprintf(word, sizeof word, "0x%02X%02X%02X%02Xu,", rgba[i + 3], rgba[i + 2],
                      rgba[i + 1], rgba[i]);
        out << word << ((i / 4) % 8 == 7 ? "\n" : " ");
    }
    out << "};\n";
    if (!out) {
        std::fprintf(stderr, "qz13-icon: cannot write %s\n", source.c_str());
        return 1;
    }
    return 0;
}
