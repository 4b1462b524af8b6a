#include "packer/pcx.h"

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

}  // namespace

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
