#include "gfx/font.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "codec/utf8.h"

namespace picgen {

// Body rows are 7 (capital height), lower case uses rows 2-6, descenders two more.

namespace {

struct GlyphDef {
    char32_t c;
    const char* rows;  // 7 or 9 rows of 5 characters, separated by spaces
};

const GlyphDef kGlyphs[] = {
    {' ', "..... ..... ..... ..... ..... ..... ....."},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
    {'"', ".#.#. .#.#. ..... ..... ..... ..... ....."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', "..#.. ..#.. .#... ..... ..... ..... ....."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {',', "..... ..... ..... ..... .##.. ..#.. .#..."},
    {'-', "..... ..... ..... ##### ..... ..... ....."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.."},
    {'/', "..... ....# ...#. ..#.. .#... #.... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', "..... .##.. .##.. ..... .##.. .##.. ....."},
    {';', "..... .##.. .##.. ..... .##.. ..#.. .#..."},
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'=', "..... ..... ##### ..... ##### ..... ....."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".###. #...# ....# .##.# #.#.# #.#.# .###."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "###.. #..#. #...# #...# #...# #..#. ###.."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', ".###. .#... .#... .#... .#... .#... .###."},
    {'\\', "..... #.... .#... ..#.. ...#. ....# ....."},
    {']', ".###. ...#. ...#. ...#. ...#. ...#. .###."},
    {'^', "..#.. .#.#. #...# ..... ..... ..... ....."},
    {'_', "..... ..... ..... ..... ..... ..... #####"},
    {'`', ".#... ..#.. ..... ..... ..... ..... ....."},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... #.##. ##..# #...# #...# ####."},
    {'c', "..... ..... .###. #.... #.... #...# .###."},
    {'d', "....# ....# .##.# #..## #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#..."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...#"},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#"},
    {'n', "..... ..... #.##. ##..# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #...."},
    {'s', "..... ..... .###. #.... .###. ....# ####."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##."},
    {'u', "..... ..... #...# #...# #...# #..## .##.#"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'{', "..##. .#... .#... #.... .#... .#... ..##."},
    {'|', "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'}', "##... ..#.. ..#.. ...#. ..#.. ..#.. ##..."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ....."},
    {0x131, "..... ..... .##.. ..#.. ..#.. ..#.. .###."},  // dotless i, base of í
};

std::array<uint8_t, 11> base_rows(char32_t c) {
    std::array<uint8_t, 11> out{};
    for (const GlyphDef& g : kGlyphs) {
        if (g.c != c) continue;
        const char* p = g.rows;
        int row = 2;
        int bits = 0, n = 0;
        for (; *p; ++p) {
            if (*p == ' ') continue;
            bits = (bits << 1) | (*p == '#' ? 1 : 0);
            if (++n == 5) {
                out[size_t(row++)] = uint8_t(bits);
                bits = 0;
                n = 0;
            }
        }
        return out;
    }
    return base_rows('?');
}

}  // namespace

std::u32string text_utf32(const std::string& utf8) {
    std::optional<std::u32string> text = utf8::to_utf32(utf8);
    if (!text) throw std::runtime_error("picture text is not UTF-8: " + utf8);
    return *text;
}

std::array<uint8_t, 11> glyph_rows(char32_t c) {
    // Accented letters: the base glyph and an accent, above the capital or the x-height.
    enum Accent { kNone, kAcute, kDiaeresis, kDouble };
    struct Acc {
        char32_t c, base;
        Accent a;
    };
    static const Acc acc[] = {{U'á', 'a', kAcute}, {U'é', 'e', kAcute},     {U'í', 0x131, kAcute},
                              {U'ó', 'o', kAcute}, {U'ö', 'o', kDiaeresis}, {U'ő', 'o', kDouble},
                              {U'ú', 'u', kAcute}, {U'ü', 'u', kDiaeresis}, {U'ű', 'u', kDouble},
                              {U'Á', 'A', kAcute}, {U'É', 'E', kAcute},     {U'Í', 'I', kAcute},
                              {U'Ó', 'O', kAcute}, {U'Ö', 'O', kDiaeresis}, {U'Ő', 'O', kDouble},
                              {U'Ú', 'U', kAcute}, {U'Ü', 'U', kDiaeresis}, {U'Ű', 'U', kDouble}};
    for (const Acc& a : acc) {
        if (a.c != c) continue;
        std::array<uint8_t, 11> g = base_rows(a.base);
        bool capital = a.base >= 'A' && a.base <= 'Z';
        int top = capital ? 0 : 2;  // first of the two accent rows
        switch (a.a) {
            case kAcute:
                g[size_t(top)] |= 0b00010;
                g[size_t(top + 1)] |= 0b00100;
                break;
            case kDiaeresis:
                g[size_t(top + 1)] |= 0b01010;
                break;
            case kDouble:
                g[size_t(top)] |= 0b00101;
                g[size_t(top + 1)] |= 0b01010;
                break;
            case kNone:
                break;
        }
        return g;
    }
    return base_rows(c);
}

int draw_text(Image& img, int x, int y, const std::string& utf8, V3 c, int scale, int advance,
              bool bold) {
    int cx = x;
    for (char32_t ch : text_utf32(utf8)) {
        auto g = glyph_rows(ch);
        for (int r = 0; r < 11; ++r) {
            int bits = g[size_t(r)] << 1;  // six columns, the last one free for bold
            if (bold) bits |= bits >> 1;
            for (int col = 0; col < 6; ++col) {
                if (!(bits >> (5 - col) & 1)) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx)
                        img.set(cx + col * scale + sx, y + (r - 2) * scale + sy, c);
            }
        }
        cx += advance * scale;
    }
    return cx - x;
}

int text_width(const std::string& utf8, int scale, int advance) {
    return int(text_utf32(utf8).size()) * advance * scale - (advance - 5) * scale;
}

Field text_field(const std::string& utf8, double scale, int pad, double weight) {
    const std::u32string text = text_utf32(utf8);
    const int mw = std::max(1, int(text.size()) * 6 - 1), mh = 11;
    std::vector<uint8_t> ink(size_t(mw) * mh, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        std::array<uint8_t, 11> g = glyph_rows(text[i]);
        for (int r = 0; r < mh; ++r)
            for (int col = 0; col < 5; ++col)
                if (g[size_t(r)] >> (4 - col) & 1) ink[size_t(r) * mw + i * 6 + size_t(col)] = 1;
    }
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < mw && y < mh && ink[size_t(y) * mw + size_t(x)];
    };
    // The font pixels become pen strokes: each ink pixel joins its ink neighbours with a
    // round-capped segment, diagonals only where no corner already joins them. That turns
    // the 5 x 7 grid into smooth letters of any weight.
    struct Seg {
        double x0, y0, x1, y1;
    };
    std::vector<std::vector<Seg>> cells(size_t(mw) * mh);
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            if (!at(x, y)) continue;
            auto& list = cells[size_t(y) * mw + size_t(x)];
            list.push_back({double(x), double(y), double(x), double(y)});
            if (at(x + 1, y)) list.push_back({double(x), double(y), x + 1.0, double(y)});
            if (at(x, y + 1)) list.push_back({double(x), double(y), double(x), y + 1.0});
            if (at(x + 1, y + 1) && !at(x + 1, y) && !at(x, y + 1))
                list.push_back({double(x), double(y), x + 1.0, y + 1.0});
            if (at(x - 1, y + 1) && !at(x - 1, y) && !at(x, y + 1))
                list.push_back({double(x), double(y), x - 1.0, y + 1.0});
        }
    Field f(int(std::ceil(mw * scale)) + 2 * pad, int(std::ceil(mh * scale)) + 2 * pad);
    const double edge = 0.5 / scale;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            double fx = (x - pad + 0.5) / scale - 0.5, fy = (y - pad + 0.5) / scale - 0.5;
            int cx = int(std::lround(fx)), cy = int(std::lround(fy));
            double best = 1e9;
            for (int yy = cy - 2; yy <= cy + 1; ++yy)
                for (int xx = cx - 2; xx <= cx + 2; ++xx) {
                    if (xx < 0 || yy < 0 || xx >= mw || yy >= mh) continue;
                    for (const Seg& s : cells[size_t(yy) * mw + size_t(xx)]) {
                        double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len2 = dx * dx + dy * dy;
                        double t =
                            len2 > 0
                                ? std::clamp(((fx - s.x0) * dx + (fy - s.y0) * dy) / len2, 0.0, 1.0)
                                : 0.0;
                        best = std::min(best, std::hypot(fx - s.x0 - dx * t, fy - s.y0 - dy * t));
                    }
                }
            f.at(x, y) = clamp01((weight - best) / (2 * edge) + 0.5);
        }
    return f;
}

}  // namespace picgen
