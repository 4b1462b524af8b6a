#include "gfx/logo.h"

#include <algorithm>

#include "gfx/font.h"

namespace picgen {

// Polylines on a grid 4 wide (I and punctuation narrower), 6 high, y down.

namespace {

struct LogoGlyph {
    char32_t c;
    double width;
    std::vector<std::vector<Pt>> lines;
};

const std::vector<LogoGlyph>& logo_glyphs() {
    static const std::vector<LogoGlyph> g = {
        {'A', 4, {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}, {{0, 3.4}, {4, 3.4}}}},
        {'B',
         4,
         {{{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}},
          {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}},
        {'C', 4, {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}}}},
        {'D', 4, {{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}},
        {'E', 4, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'F', 4, {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
        {'G', 4, {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}, {4, 3.2}, {2.2, 3.2}}}},
        {'H', 4, {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
        {'I', 0, {{{0, 0}, {0, 6}}}},
        {'J', 4, {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'K', 4, {{{0, 0}, {0, 6}}, {{0, 3.2}, {1.2, 3.2}, {4, 0}}, {{1.2, 3.2}, {4, 6}}}},
        {'L', 4, {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', 5, {{{0, 6}, {0, 0}, {2.5, 2.5}, {5, 0}, {5, 6}}}},
        {'N', 4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', 4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'P', 4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.4}, {3, 3.4}, {0, 3.4}}}},
        {'Q',
         4,
         {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}},
          {{2.2, 4.2}, {4, 6}}}},
        {'R',
         4,
         {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.4}, {3, 3.4}, {0, 3.4}}, {{2.2, 3.4}, {4, 6}}}},
        {'S',
         4,
         {{{4, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
        {'T', 4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'U', 4, {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
        {'V', 4, {{{0, 0}, {0, 3}, {2, 6}, {4, 3}, {4, 0}}}},
        {'W', 5, {{{0, 0}, {0, 6}, {2.5, 3.5}, {5, 6}, {5, 0}}}},
        {'X', 4, {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
        {'Y', 4, {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
        {'Z', 4, {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
        {'0', 4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'1', 2, {{{0, 0}, {1, 0}, {1, 6}}, {{0, 6}, {2, 6}}}},
        {'2', 4, {{{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 4}, {0, 6}, {4, 6}}}},
        {'3',
         4,
         {{{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}},
          {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
        {'4', 4, {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
        {'5', 4, {{{4, 0}, {0, 0}, {0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
        {'6',
         4,
         {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
        {'7', 4, {{{0, 0}, {4, 0}, {4, 1}, {1.5, 6}}}},
        {'8',
         4,
         {{{1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}},
          {{1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}}}},
        {'9',
         4,
         {{{4, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}}}},
        {'#',
         4,
         {{{1.3, 0.5}, {1.3, 5.5}},
          {{2.7, 0.5}, {2.7, 5.5}},
          {{0, 2.1}, {4, 2.1}},
          {{0, 3.9}, {4, 3.9}}}},
        {'\'', 0, {{{0, 0}, {0, 1.6}}}},
        {'-', 2, {{{0, 3}, {2, 3}}}},
        {'.', 0, {{{0, 5.6}, {0, 6}}}},
        {' ', 1.5, {}},
    };
    return g;
}

const LogoGlyph* find_logo_glyph(char32_t c) {
    for (const LogoGlyph& g : logo_glyphs())
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

double LogoText::sdf(double x, double y) const {
    const double inf = 1e9;
    double best = inf;
    const double t = stroke;
    for (const Box& b : boxes) {
        double px = x - b.ax, py = y - b.ay;
        double s = px * b.ux + py * b.uy, q = std::fabs(-px * b.uy + py * b.ux);
        double across = q - t;
        double lo = -s - (b.round_a ? t : b.ext_a), hi = s - b.len - (b.round_b ? t : b.ext_b);
        if (std::max(across, std::max(lo, hi)) >= best) continue;  // cannot be nearer
        double d;
        if (s < 0 && b.round_a) {
            d = hyp(s, q) - t;
        } else if (s > b.len && b.round_b) {
            d = hyp(s - b.len, q) - t;
        } else {
            // Square ends limit the depth too; round ends do not.
            double along =
                std::max(b.round_a ? -inf : -s - b.ext_a, b.round_b ? -inf : s - b.len - b.ext_b);
            double ox = std::max(along, 0.0), oy = std::max(across, 0.0);
            d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(along, across), 0.0);
        }
        best = std::min(best, d);
    }
    for (const auto& dsc : discs) best = std::min(best, hyp(x - dsc[0], y - dsc[1]) - dsc[2]);
    // Cut slanted stroke ends flat at the cap line and the base line.
    double band = std::max(band_top - y, y - band_bottom);
    return std::max(best, band);
}

double logo_text_width(const std::string& utf8, double unit, double stroke, double gap) {
    double w = 0;
    for (char32_t c : text_utf32(utf8)) {
        char32_t base = c == U'Á' ? U'A' : c;
        const LogoGlyph* g = find_logo_glyph(base);
        w += ((g ? g->width : 2) + 2 * stroke + gap) * unit;
    }
    return w - gap * unit;
}

LogoText logo_text(const std::string& utf8, double x, double y, double unit, double stroke,
                   double gap, double slant) {
    LogoText t;
    double t_px = stroke * unit;
    t.stroke = t_px;
    t.band_top = y - t_px;
    t.band_bottom = y + 6 * unit + t_px;
    double pen = x + t_px;
    t.x0 = 1e9;
    t.x1 = -1e9;
    t.y0 = 1e9;
    t.y1 = -1e9;
    auto map = [&](Pt p) -> Pt {
        double px = pen + p.first * unit, py = y + p.second * unit;
        return {px + slant * (y + 6 * unit - py), py};
    };
    auto add_box = [&](Pt a, Pt b, double ext_a, double ext_b, bool round_a, bool round_b) {
        double dx = b.first - a.first, dy = b.second - a.second, l = std::hypot(dx, dy);
        double ux = l > 0 ? dx / l : 0, uy = l > 0 ? dy / l : 1;
        t.boxes.push_back({a.first, a.second, ux, uy, l, ext_a, ext_b, round_a, round_b});
        double ea = round_a ? t_px : ext_a, eb = round_b ? t_px : ext_b;
        for (Pt p : {Pt{a.first - ux * ea, a.second - uy * ea},
                     Pt{b.first + ux * eb, b.second + uy * eb}}) {
            t.x0 = std::min(t.x0, p.first - t_px);
            t.x1 = std::max(t.x1, p.first + t_px);
            t.y0 = std::min(t.y0, p.second - t_px);
            t.y1 = std::max(t.y1, p.second + t_px);
        }
    };
    auto axis = [](Pt a, Pt b) {
        return std::fabs(a.first - b.first) < 1e-9 || std::fabs(a.second - b.second) < 1e-9;
    };
    for (char32_t c : text_utf32(utf8)) {
        bool acute = c == U'Á';
        const LogoGlyph* g = find_logo_glyph(acute ? U'A' : c);
        double gw = g ? g->width : 2;
        if (g) {
            for (const auto& line : g->lines) {
                std::vector<Pt> p;
                for (Pt q : line) p.push_back(map(q));
                bool closed = line.size() > 2 && line.front() == line.back();
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    double ext[2];
                    bool round_end[2];
                    bool diag = !axis(line[i], line[i + 1]);
                    for (int e = 0; e < 2; ++e) {
                        size_t v = i + size_t(e);  // the vertex at this end
                        bool end = !closed && (v == 0 || v == p.size() - 1);
                        bool round = false;
                        if (end) {
                            // Free ends: square, or for slanted strokes cut flat by the band.
                            bool on_band = line[v].second == 0 || line[v].second == 6;
                            ext[e] = !diag ? t_px : on_band ? 2.6 * t_px : 0;
                            round = diag && !on_band;
                        } else {
                            // A joint: square corner where two straight strokes meet at a right
                            // angle, a round fill otherwise.
                            size_t other = e == 0 ? (v == 0 ? p.size() - 2 : v - 1)
                                                  : (v + 1 == p.size() ? 1 : v + 1);
                            bool square = !diag && axis(line[other], line[v]);
                            ext[e] = square ? t_px : 0;
                            round = !square;
                        }
                        round_end[e] = round;
                    }
                    add_box(p[i], p[i + 1], ext[0], ext[1], round_end[0], round_end[1]);
                }
            }
        }
        if (acute) {
            // The accent sits above the cap line, so it is added as discs, free of the band cut.
            Pt a = map({gw * 0.45, -1.1}), b = map({gw * 0.8, -2.3});
            for (int k = 0; k <= 8; ++k) {
                double f = k / 8.0;
                t.discs.push_back(
                    {lerp(a.first, b.first, f), lerp(a.second, b.second, f), t_px * 0.8});
            }
            t.band_top = std::min(t.band_top, b.second - t_px);
            t.y0 = std::min(t.y0, b.second - t_px);
        }
        pen += (gw + 2 * stroke + gap) * unit;
    }
    t.width = pen - x - gap * unit - t_px;
    if (t.boxes.empty()) {
        t.x0 = t.x1 = x;
        t.y0 = t.y1 = y;
    }
    return t;
}

}  // namespace picgen
