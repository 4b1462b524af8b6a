#include "packer/pcx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "packer/text.h"

namespace packer {

namespace {

unsigned le16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

void put_le16(std::vector<uint8_t>& b, size_t at, unsigned value) {
    b[at] = uint8_t(value);
    b[at + 1] = uint8_t(value >> 8);
}

// The menu draws the background straight from its run coding, so the runs must make exactly
// one screen and stop at the palette marker.
void check_background_data(const std::vector<uint8_t>& pcx, std::string_view where,
                           Faults& faults) {
    constexpr size_t screen = 640 * 480;
    const size_t end = pcx.size() - pcx_palette_size;
    size_t pos = pcx_header_size, pixels = 0;
    while (pos < end && pixels < screen) {
        const uint8_t b = pcx[pos++];
        if ((b & 0xC0) != 0xC0) {
            ++pixels;
            continue;
        }
        if (pos == end) {
            faults.in(where, "the last run of the pixel data is cut off by the palette marker");
            return;
        }
        ++pos;
        pixels += b & 0x3F;
    }
    if (pixels < screen) {
        faults.in(where, cat("the pixel data makes only ", pixels, " of the ", screen,
                             " pixels before the palette marker"));
    } else if (pixels > screen) {
        faults.in(where, cat("the pixel data makes ", pixels, " pixels; exactly ", screen));
    } else if (pos != end) {
        faults.in(where, cat("the pixel data has ", end - pos, " bytes left after ", screen,
                             " pixels; it must end right before the palette marker"));
    }
}

// The background's pixels, for a background whose run coding makes exactly one screen.
std::vector<uint8_t> background_pixels(const std::vector<uint8_t>& pcx) {
    std::vector<uint8_t> pixels;
    pixels.reserve(640 * 480 + 63);
    for (size_t pos = pcx_header_size; pixels.size() < 640 * 480 && pos < pcx.size();) {
        const uint8_t b = pcx[pos++];
        if ((b & 0xC0) != 0xC0 || pos == pcx.size()) {
            pixels.push_back(b);
            continue;
        }
        pixels.insert(pixels.end(), std::max(b & 0x3F, 1), pcx[pos++]);
    }
    pixels.resize(640 * 480);
    return pixels;
}

// Colour i of a PCX palette as the screen shows it: the DAC's 6 bits widened back to 8.
std::array<int, 3> shown_colour(const uint8_t* palette, int i) {
    std::array<int, 3> rgb;
    for (int k = 0; k < 3; ++k) {
        const int dac = palette[i * 3 + k] >> 2;
        rgb[size_t(k)] = dac << 2 | dac >> 4;
    }
    return rgb;
}

// WCAG 2's relative luminance of an sRGB colour.
double luminance(const std::array<int, 3>& rgb) {
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

double contrast_ratio(double la, double lb) {
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string rgb_of(const uint8_t* palette, int i) {
    return cat("RGB (", int(palette[i * 3]), ", ", int(palette[i * 3 + 1]), ", ",
               int(palette[i * 3 + 2]), ")");
}

struct Rect {
    int x0, y0, x1, y1;  // inclusive pixel bounds
};

// Where the text colours are drawn: the character cells the texts can reach.
struct TextArea {
    int colour;
    const char* name;
    std::vector<Rect> rects;
};

const std::vector<TextArea>& text_areas() {
    static const std::vector<TextArea> areas = {
        {253, "the menu entries", {{32, 112, 279, 399}, {352, 112, 599, 399}}},
        {254, "the title line", {{256, 80, 607, 95}}},
        {254, "the article pages", {{32, 80, 639, 399}}},
        {254, "the credits", {{64, 80, 543, 399}}},
    };
    return areas;
}

std::string describe(const std::vector<Rect>& rects) {
    std::string xs;
    for (const Rect& r : rects) xs += cat(xs.empty() ? "" : " and ", r.x0, "-", r.x1);
    return cat("x ", xs, ", y ", rects[0].y0, "-", rects[0].y1);
}

std::string fixed(double value, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

}  // namespace

void check_menu_colours(const std::vector<uint8_t>& background, std::string_view where,
                        Faults& faults) {
    const uint8_t* palette = background.data() + background.size() - 768;
    if (shown_colour(palette, 0) != std::array<int, 3>{0, 0, 0})
        faults.in(where, cat("colour 0 is ", rgb_of(palette, 0), "; it must be black"));

    const std::vector<uint8_t> pixels = background_pixels(background);
    std::array<double, 256> luminances;
    for (int i = 0; i < 256; ++i) luminances[size_t(i)] = luminance(shown_colour(palette, i));
    for (const TextArea& area : text_areas()) {
        std::array<size_t, 256> count{};
        for (const Rect& r : area.rects)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) ++count[pixels[size_t(y) * 640 + size_t(x)]];
        std::array<double, 256> ratio;
        for (size_t i = 0; i < 256; ++i)
            ratio[i] = contrast_ratio(luminances[size_t(area.colour)], luminances[i]);

        const size_t total = std::accumulate(count.begin(), count.end(), size_t(0));
        size_t readable = 0;
        for (size_t i = 0; i < 256; ++i) readable += ratio[i] >= min_text_contrast ? count[i] : 0;
        const double share = double(readable) / double(total);
        if (share >= readable_share) continue;

        // The ratio half the area reaches, to show how far off it is.
        std::array<int, 256> order;
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return ratio[size_t(a)] < ratio[size_t(b)]; });
        double median = 0;
        for (size_t seen = 0, k = 0; seen * 2 < total; ++k) {
            seen += count[size_t(order[k])];
            median = ratio[size_t(order[k])];
        }
        faults.in(where,
                  cat("colour ", area.colour, ", ", rgb_of(palette, area.colour),
                      ", is hard to read over ", area.name, " (", describe(area.rects), "): only ",
                      fixed(share * 100, 1), " % of that area gives it a contrast ratio of ",
                      fixed(min_text_contrast, 1), " or more, half of it ", fixed(median, 2),
                      " or less; at least ", fixed(readable_share * 100, 0), " % must reach ",
                      fixed(min_text_contrast, 1)));
    }
}

std::optional<std::vector<uint8_t>> check_pcx(std::vector<uint8_t> pcx, PcxUse use,
                                              std::string_view where, Faults& faults) {
    const size_t before = faults.messages.size();
    if (pcx.size() < pcx_header_size + pcx_palette_size) {
        faults.in(where,
                  cat("only ", pcx.size(), " bytes; a PCX with a 256-colour palette has at least ",
                      pcx_header_size + pcx_palette_size));
        return std::nullopt;
    }
    if (pcx[0] != 0x0A) {
        faults.in(where,
                  cat("not a PCX file (it starts with ", hex_byte(pcx[0]), ", a PCX with 0Ah)"));
        return std::nullopt;
    }
    if (pcx[3] != 8) faults.in(where, cat(int(pcx[3]), " bits per pixel; must be 8"));
    if (pcx[65] != 1) faults.in(where, cat(int(pcx[65]), " planes; must be 1"));
    const size_t marker = pcx.size() - pcx_palette_size;
    if (pcx[marker] != 0x0C) {
        faults.in(where, cat("no 256-colour palette: the byte 769 bytes before the end is ",
                             hex_byte(pcx[marker]), ", not 0Ch"));
    }

    const int width = int(le16(pcx, 8)) - int(le16(pcx, 4)) + 1;
    const int height = int(le16(pcx, 10)) - int(le16(pcx, 6)) + 1;
    const unsigned bytes_per_line = le16(pcx, 66);
    const std::string size = cat(width, " x ", height);
    if (width < 1 || height < 1) {
        faults.in(where, cat("the picture window is empty (Xmin ", le16(pcx, 4), ", Xmax ",
                             le16(pcx, 8), ", Ymin ", le16(pcx, 6), ", Ymax ", le16(pcx, 10), ")"));
    } else if (bytes_per_line == 320) {
        if (width != 320 || height != 200)
            faults.in(where, cat("320 bytes per line is only for a 320 x 200 picture; this one is ",
                                 size));
    } else if (bytes_per_line == 640) {
        if (width > 640) faults.in(where, cat(size, " is wider than 640"));
        if (height > 480) faults.in(where, cat(size, " is taller than 480"));
        // The viewer shows every 200-line picture in the 320 x 200 mode.
        if (height == 200)
            faults.in(where, cat(size,
                                 " with 640 bytes per line: a 200-line picture is shown in "
                                 "the 320 x 200 mode, so it must be 320 x 200"));
    } else {
        faults.in(where, cat(bytes_per_line, " bytes per line; must be 640 or 320"));
    }

    if (use == PcxUse::Background && faults.messages.size() == before) {
        if (width != 640 || height != 480)
            faults.in(where, cat("the background must be 640 x 480; this one is ", size));
        else
            check_background_data(pcx, where, faults);
    }
    if (faults.messages.size() != before) return std::nullopt;

    put_le16(pcx, 12, unsigned(width));
    put_le16(pcx, 14, unsigned(height));
    return pcx;
}

}  // namespace packer
