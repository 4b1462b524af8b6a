/*
 * Works out the expected screen without the program: a run-length decoder unpacks the embedded
 * background or a picture file, the file's last 768 bytes become a 6-bit palette, glyphs from the
 * built-in font are laid on the pixels, and rgb() turns palette indices into 0xRRGGBB. compare
 * then counts the pixels where a snapshot and the model disagree.
 */
#include "runner/screen_model.h"

#include "data/builtin.h"

namespace {

// The run-length code from byte 128 on, as far as the file goes (the palette tail too, as
// the magazine's decoder does), cut or filled with 0 to count pixels.
std::vector<uint8_t> decode(const std::vector<uint8_t>& file, size_t count) {
    std::vector<uint8_t> out;
    for (size_t i = 128; out.size() < count && i < file.size();) {
        uint8_t c = file[i++];
        // A byte with both top bits set repeats the next byte by its low 6 bits, 0 meaning once:
        // 0xC3 0x07 gives three 7s. A run byte with nothing after it ends the decoding.
        if ((c & 0xC0) == 0xC0) {
            if (i == file.size()) break;
            out.insert(out.end(), (c & 0x3F) ? (c & 0x3F) : 1, file[i++]);
        } else {
            out.push_back(c);
        }
    }
    // Cuts the output, or pads it with 0, to exactly count pixels.
    out.resize(count);
    return out;
}

}  // namespace

ScreenModel ScreenModel::background() {
    ScreenModel m;
    std::vector<uint8_t> file(background_pcx, background_pcx + background_pcx_size);
    m.pixels = decode(file, 640 * 480);
    for (int i = 0; i < 768; ++i)
        m.palette[size_t(i)] = uint8_t(file[file.size() - 768 + size_t(i)] >> 2);
    return m;
}

ScreenModel ScreenModel::picture(const std::string& pcx_path, int width, int height) {
    ScreenModel m;
    m.width = width;
    m.height = height;
    std::vector<uint8_t> file = read_bytes(pcx_path);
    m.pixels = decode(file, size_t(width) * height);
    for (int i = 0; i < 768; ++i)
        m.palette[size_t(i)] = uint8_t(file[file.size() - 768 + size_t(i)] >> 2);
    return m;
}

void ScreenModel::draw_text(const std::string& text, int column, int row, uint8_t colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Sixteen bytes per glyph, one per pixel row, indexed by the character's unsigned code.
        const uint8_t* glyph = &font_8x16[uint8_t(text[i]) * 16];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (glyph[y] & (0x80 >> x))
                    pixels[size_t(row * 16 + y) * size_t(width) +
                           size_t((column + int(i)) * 8 + x)] = colour;
    }
}

RgbImage ScreenModel::rgb() const {
    RgbImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(pixels.size());
    // Repeats the top bits into the low ones so the full range maps to the full range: 63 becomes
    // 255, 32 becomes 130.
    auto widen = [](uint8_t c) { return uint32_t((c << 2) | (c >> 4)); };
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* c = &palette[size_t(pixels[i]) * 3];
        img.pixels[i] = widen(c[0]) << 16 | widen(c[1]) << 8 | widen(c[2]);
    }
    return img;
}

Difference compare(const RgbImage& snapshot, const RgbImage& expected) {
    Difference d;
    if (snapshot.width != expected.width || snapshot.height != expected.height) {
        // A size mismatch reports the largest count with no position.
        d.count = size_t(-1);
        return d;
    }
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (snapshot.at(x, y) != expected.at(x, y) && d.count++ == 0) d.x = x, d.y = y;
    return d;
}
