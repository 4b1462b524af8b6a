#include "procedural/font.h"

#include <algorithm>
#include <cstring>

namespace proc {

namespace {

struct Glyph {
    uint32_t code;
    const char* rows[7];
};

// Capitals, digits and the punctuation the pictures need; '#' is ink.
const Glyph glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'*', {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
};

// Accented capitals: the base letter and the two accent rows above it.
struct Accented {
    uint32_t code;
    char base;
    const char* accent[2];
};
const Accented accented[] = {
    {0xC1, 'A', {"...#.", "..#.."}}, {0xC9, 'E', {"...#.", "..#.."}}, {0xCD, 'I', {"...#.", "..#.."}},
    {0xD3, 'O', {"...#.", "..#.."}}, {0xDA, 'U', {"...#.", "..#.."}}, {0xD6, 'O', {".#.#.", "....."}},
    {0xDC, 'U', {".#.#.", "....."}}, {0x150, 'O', {"..#.#", ".#.#."}}, {0x170, 'U', {"..#.#", ".#.#."}},
};

uint32_t upper(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    switch (c) {
        case 0xE1: return 0xC1;
        case 0xE9: return 0xC9;
        case 0xED: return 0xCD;
        case 0xF3: return 0xD3;
        case 0xFA: return 0xDA;
        case 0xF6: return 0xD6;
        case 0xFC: return 0xDC;
        case 0x151: return 0x150;
        case 0x171: return 0x170;
        default: return c;
    }
}

const Glyph* find(uint32_t c) {
    for (const Glyph& g : glyphs)
        if (g.code == c) return &g;
    return nullptr;
}

// Draws one character's 9 rows into the mask at column x0.
void put_char(TextMask& m, int x0, uint32_t c) {
    c = upper(c);
    const char* accent[2] = {".....", "....."};
    const Glyph* g = find(c);
    for (const Accented& a : accented)
        if (a.code == c) {
            g = find(uint32_t(a.base));
            accent[0] = a.accent[0];
            accent[1] = a.accent[1];
        }
    if (!g) return;  // space and anything unknown stay blank
    for (int y = 0; y < 9; ++y) {
        const char* row = y < 2 ? accent[y] : g->rows[y - 2];
        for (int x = 0; x < 5; ++x)
            if (row[x] == '#') m.bits[size_t(y) * m.w + x0 + x] = 1;
    }
}

}  // namespace

std::vector<uint32_t> decode_utf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            out.push_back(uint32_t((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
            i += 2;
        } else {
            ++i;  // nothing beyond two-byte sequences is drawn
        }
    }
    return out;
}

int text_width(const std::string& utf8) {
    size_t n = decode_utf8(utf8).size();
    return n ? int(n) * 6 - 1 : 0;
}

TextMask text_mask(const std::string& utf8) {
    std::vector<uint32_t> cs = decode_utf8(utf8);
    TextMask m;
    m.w = std::max(1, int(cs.size()) * 6 - 1);
    m.bits.assign(size_t(m.w) * m.h, 0);
    for (size_t i = 0; i < cs.size(); ++i) put_char(m, int(i) * 6, cs[i]);
    return m;
}

Field text_field(const std::string& utf8, double scale, int pad, double weight) {
    TextMask m = text_mask(utf8);
    // The font pixels become pen strokes: each ink pixel joins its ink neighbours with a
    // round-capped segment, diagonals only where no corner already joins them. That turns
    // the 5 x 7 grid into smooth letters of any weight.
    struct Seg {
        double x0, y0, x1, y1;
    };
    std::vector<std::vector<Seg>> cells(size_t(m.w) * m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (!m.at(x, y)) continue;
            auto& list = cells[size_t(y) * m.w + x];
            list.push_back({double(x), double(y), double(x), double(y)});
            if (m.at(x + 1, y)) list.push_back({double(x), double(y), x + 1.0, double(y)});
            if (m.at(x, y + 1)) list.push_back({double(x), double(y), double(x), y + 1.0});
            if (m.at(x + 1, y + 1) && !m.at(x + 1, y) && !m.at(x, y + 1))
                list.push_back({double(x), double(y), x + 1.0, y + 1.0});
            if (m.at(x - 1, y + 1) && !m.at(x - 1, y) && !m.at(x, y + 1))
                list.push_back({double(x), double(y), x - 1.0, y + 1.0});
        }
    Field f(int(std::ceil(m.w * scale)) + 2 * pad, int(std::ceil(m.h * scale)) + 2 * pad);
    const double r = weight;  // pen radius in font pixels
    const double edge = 0.5 / scale;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            double fx = (x - pad + 0.5) / scale - 0.5, fy = (y - pad + 0.5) / scale - 0.5;
            int cx = int(std::lround(fx)), cy = int(std::lround(fy));
            double best = 1e9;
            for (int yy = cy - 2; yy <= cy + 1; ++yy)
                for (int xx = cx - 2; xx <= cx + 2; ++xx) {
                    if (xx < 0 || yy < 0 || xx >= m.w || yy >= m.h) continue;
                    for (const Seg& sg : cells[size_t(yy) * m.w + xx]) {
                        double dx = sg.x1 - sg.x0, dy = sg.y1 - sg.y0, len2 = dx * dx + dy * dy;
                        double t = len2 > 0 ? std::clamp(((fx - sg.x0) * dx + (fy - sg.y0) * dy) / len2, 0.0, 1.0) : 0.0;
                        best = std::min(best, std::hypot(fx - sg.x0 - dx * t, fy - sg.y0 - dy * t));
                    }
                }
            f.at(x, y) = float(clamp01((r - best) / (2 * edge) + 0.5));
        }
    return f;
}

}  // namespace proc
