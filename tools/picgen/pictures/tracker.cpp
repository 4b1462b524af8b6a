// A VGA music tracker caught mid-song: bevelled panels, song data, oscilloscopes, sample
// list, VU meters and eight channels of pattern data with the play line in the middle.
#include <cstdio>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480;
const V3 kFace = rgb(72, 84, 120), kHi = rgb(150, 166, 206), kLo = rgb(28, 32, 52),
         kText = rgb(222, 230, 255);
const V3 kDim = rgb(110, 118, 150), kInk = rgb(10, 12, 26);

void panel(Image& img, int x0, int y0, int x1, int y1, bool sunken = false, V3 face = kFace) {
    fill_rect(img, x0, y0, x1, y1, face);
    V3 a = sunken ? kLo : kHi, b = sunken ? kHi : kLo;
    fill_rect(img, x0, y0, x1, y0, a);
    fill_rect(img, x0, y0, x0, y1, a);
    fill_rect(img, x0, y1, x1, y1, b);
    fill_rect(img, x1, y0, x1, y1, b);
}

void button(Image& img, int x, int y, int w, const std::string& s, bool down = false) {
    panel(img, x, y, x + w - 1, y + 12, down, down ? rgb(56, 66, 98) : kFace);
    draw_text(img, x + (w - text_width(s)) / 2 + (down ? 1 : 0), y + 3 + (down ? 1 : 0), s, kText);
}

std::string fmt(const char* f, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

// The song: each channel's cell for a row, as the tracker would show it.
struct Cell {
    std::string note, ins, fx;
};

Cell make_cell(int ch, int row, Random& rng) {
    static const char* names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                  "F#", "G-", "G#", "A-", "A#", "B-"};
    static const int minor[] = {0, 3, 5, 7, 10, 12, 15};
    auto note = [&](int semi, int oct) {
        int n = ((semi % 12) + 12) % 12;
        return std::string(names[n]) + std::to_string(oct + (semi >= 12 ? 1 : 0));
    };
    Cell c{"---", "..", "..."};
    switch (ch) {
        case 0:
            if (row % 8 == 0 || row % 16 == 10) {
                c = {"C-3", "01", "..."};
            }
            break;
        case 1:
            if (row % 8 == 4)
                c = {"D-3", "02", "..."};
            else if (row % 16 == 14)
                c = {"D-3", "02", "C20"};
            break;
        case 2:
            if (row % 2 == 0) c = {"F#4", row % 4 == 0 ? "03" : "04", row % 4 == 0 ? "C30" : "C18"};
            break;
        case 3: {
            static const int bass[] = {0, 0, 7, 0, 10, 0, 7, 5};
            if (row % 4 == 0)
                c = {note(bass[(row / 4) % 8], 2), "05", "..."};
            else if (row % 4 == 2)
                c = {"---", "..", "C10"};
            break;
        }
        case 4:
            if (row % 16 == 0)
                c = {note(row % 32 ? 5 : 0, 3), "06", "447"};
            else if (row % 16 == 8)
                c = {"---", "..", "A02"};
            break;
        case 5:
            if (row % 3 == 0 || row % 7 == 2)
                c = {note(minor[rng.between(0, 6)], 4), "10", rng.real() < 0.3 ? "037" : "..."};
            else if (rng.real() < 0.2)
                c = {"---", "..", rng.real() < 0.5 ? "304" : "4A2"};
            break;
        case 6:
            if (row % 3 == 1) c = {note(minor[rng.between(0, 6)], 4), "10", "C18"};
            break;
        case 7:
            if (row % 32 == 12)
                c = {"C-5", "11", "E91"};
            else if (row % 32 == 28)
                c = {"G-4", "09", "..."};
            break;
    }
    return c;
}

}  // namespace

Picture make_tracker() {
    Image img(W, H, rgb(44, 50, 76));

    // Title bar.
    panel(img, 0, 0, W - 1, 15);
    draw_text(img, 8, 4, "GLIMMER TRACKER v1.3", rgb(255, 240, 140), 1, 6, true);
    draw_text(img, 220, 4, "(C) 1993 A SZERKESZT\xC5\x90S\xC3\x89G", kDim);
    draw_text(img, 470, 4, "FREE: 412K   EMS: 2048K", kText);

    // Song panel with the transport buttons.
    panel(img, 0, 16, 219, 139);
    const char* labels[] = {"POS", "PAT", "LEN", "BPM", "SPD", "OCT"};
    const int values[] = {12, 17, 64, 125, 6, 4};
    for (int i = 0; i < 6; ++i) {
        int x = 6 + (i % 2) * 106, y = 22 + (i / 2) * 16;
        draw_text(img, x, y + 3, labels[i], kText);
        panel(img, x + 24, y, x + 62, y + 12, true, kInk);
        draw_text(img, x + 28, y + 3, fmt(i == 3 ? "%03d" : "%03d", values[i]), rgb(120, 255, 140));
        button(img, x + 65, y, 14, "+");
        button(img, x + 81, y, 14, "-");
    }
    draw_text(img, 6, 74, "SONG:", kText);
    panel(img, 40, 71, 213, 83, true, kInk);
    draw_text(img, 44, 74, "HAJNALI MODEM", rgb(255, 220, 120));
    button(img, 6, 88, 66, "PLAY SONG", true);
    button(img, 76, 88, 66, "PLAY PAT");
    button(img, 146, 88, 67, "STOP");
    button(img, 6, 104, 66, "RECORD");
    button(img, 76, 104, 66, "LOAD");
    button(img, 146, 104, 67, "SAVE");
    button(img, 6, 120, 100, "DISK OP.");
    button(img, 112, 120, 101, "CONFIG");

    // Oscilloscopes: one per channel, in two rows.
    panel(img, 220, 16, 419, 139);
    for (int ch = 0; ch < 8; ++ch) {
        int x0 = 225 + (ch % 4) * 48, y0 = 21 + (ch / 4) * 58;
        panel(img, x0, y0, x0 + 44, y0 + 52, true, rgb(4, 10, 8));
        for (int x = x0 + 2; x < x0 + 44; x += 6) img.set(x, y0 + 26, rgb(20, 50, 30));
        int py = -1;
        for (int x = x0 + 1; x < x0 + 44; ++x) {
            double t = (x - x0) / 43.0;
            double v = 0;
            switch (ch) {
                case 0:
                    v = std::sin(t * 9) * std::exp(-t * 2.5) * 0.9;
                    break;
                case 1:
                    v = (noise2(t * 30, 1, 7) * 0.9) * std::exp(-t * 1.5);
                    break;
                case 2:
                    v = noise2(t * 80, 2, 8) * 0.4;
                    break;
                case 3:
                    v = std::fmod(t * 4, 1.0) * 1.4 - 0.7;
                    break;
                case 4:
                    v = 0.5 * std::sin(t * 25) + 0.25 * std::sin(t * 37.5);
                    break;
                case 5:
                    v = std::sin(t * 31) > 0 ? 0.55 : -0.55;
                    break;
                case 6:
                    v = 0.3 * std::sin(t * 47);
                    break;
                default:
                    v = 0.05 * std::sin(t * 60);
                    break;
            }
            int y = y0 + 26 - int(std::lround(v * 22));
            if (py >= 0) pixel_line(img, x - 1, py, x, y, rgb(90, 255, 130));
            py = y;
        }
        draw_text(img, x0 + 3, y0 + 3, std::to_string(ch + 1), rgb(60, 140, 80));
    }

    // Sample list.
    panel(img, 420, 16, W - 1, 139);
    panel(img, 425, 20, 634, 134, true, kInk);
    const char* samples[] = {"BD 808 KICK",
                             "SNARE ROOM",
                             "HIHAT CLOSED",
                             "HIHAT OPEN",
                             "SYNTH BASS 2",
                             "STRINGS C3",
                             "CHOIR AAH",
                             "PIANO SOFT",
                             "ORCH HIT",
                             "SQUARE LEAD",
                             "FX SWEEP",
                             "(C)93 ZOLI",
                             "",
                             "GREETS: ALL BBS"};
    for (int i = 0; i < 14; ++i) {
        int y = 23 + i * 8;
        if (i == 9) fill_rect(img, 426, y - 1, 633, y + 7, rgb(60, 44, 110));
        draw_text(img, 428, y, fmt("%02X", i + 1), kDim);
        if (samples[i][0]) draw_text(img, 446, y, samples[i], i == 9 ? rgb(255, 255, 255) : kText);
        if (i < 12) draw_text(img, 596, y, fmt("%5d", 1200 + int(hash3(i, 0, 0, 3) % 30000)), kDim);
    }

    // Channel headers with VU meters.
    panel(img, 0, 140, W - 1, 195);
    const int col0 = 26, colw = 76;
    const double level[] = {0.92, 0.7, 0.45, 0.8, 0.6, 0.75, 0.5, 0.15};
    for (int ch = 0; ch < 8; ++ch) {
        int x = col0 + ch * colw;
        panel(img, x, 144, x + colw - 4, 191, true, rgb(16, 18, 34));
        draw_text(img, x + 4, 147, "CH " + std::to_string(ch + 1), kText);
        draw_text(img, x + 46, 147, ch == 7 ? "OFF" : "ON",
                  ch == 7 ? rgb(200, 80, 80) : rgb(100, 230, 120));
        // Segmented meter, green to yellow to red.
        for (int s = 0; s < 20; ++s) {
            int sx = x + 4 + s * 3;
            bool on = s < int(level[ch] * 20);
            V3 c = s < 12 ? rgb(40, 220, 90) : s < 17 ? rgb(240, 220, 60) : rgb(250, 70, 50);
            fill_rect(img, sx, 158, sx + 1, 168, on ? c : c * 0.22);
        }
        // Volume and panning bars.
        draw_text(img, x + 4, 174, "VOL", kDim);
        fill_rect(img, x + 24, 175, x + 24 + int(40 * (0.5 + 0.5 * level[ch])), 179,
                  rgb(120, 140, 230));
        draw_text(img, x + 4, 183, "PAN", kDim);
        int pan = x + 24 + (ch % 2 ? 30 : 10);
        fill_rect(img, x + 24, 186, x + 64, 186, kDim);
        fill_rect(img, pan - 1, 183, pan + 1, 189, rgb(255, 220, 120));
    }

    // The pattern: rows 0-3F scroll past a fixed play line.
    panel(img, 0, 196, W - 1, H - 1);
    fill_rect(img, 3, 199, W - 4, H - 4, rgb(8, 10, 24));
    const int play_row = 0x1A, top_y = 201, rows = 34, first = play_row - 16;
    for (int r = 0; r < rows; ++r) {
        int row = first + r;
        int y = top_y + r * 8;
        if (row < 0 || row > 63) continue;
        if (row == play_row)
            fill_rect(img, 4, y - 1, W - 5, y + 7, rgb(70, 50, 130));
        else if (row % 4 == 0)
            fill_rect(img, 4, y - 1, W - 5, y + 7, rgb(20, 24, 50));
        draw_text(img, 6, y, fmt("%02X", row), row % 4 == 0 ? rgb(255, 230, 140) : kDim);
        for (int ch = 0; ch < 8; ++ch) {
            Random cell_rng(uint64_t(row * 8 + ch + 17));
            Cell c = make_cell(ch, row, cell_rng);
            int x = col0 + 2 + ch * colw;
            bool hot = row == play_row;
            draw_text(img, x, y, c.note,
                      c.note == "---" ? rgb(60, 66, 100)
                      : hot           ? rgb(255, 255, 255)
                                      : kText);
            draw_text(img, x + 22, y, c.ins, c.ins == ".." ? rgb(60, 66, 100) : rgb(110, 210, 255));
            draw_text(img, x + 38, y, c.fx, c.fx == "..." ? rgb(60, 66, 100) : rgb(255, 170, 90));
            fill_rect(img, col0 - 4 + ch * colw, y - 1, col0 - 4 + ch * colw, y + 7,
                      rgb(34, 40, 70));
        }
    }
    // Cursor box on channel 6 of the play line.
    {
        int x = col0 + 1 + 5 * colw, y = top_y + 16 * 8 - 2;
        V3 c = rgb(255, 255, 120);
        fill_rect(img, x - 1, y, x + 18, y, c);
        fill_rect(img, x - 1, y + 9, x + 18, y + 9, c);
        fill_rect(img, x - 1, y, x - 1, y + 9, c);
        fill_rect(img, x + 18, y, x + 18, y + 9, c);
    }
    Quant q;
    q.dither = Dither::None;
    return quantize(img, q);
}

}  // namespace picgen
