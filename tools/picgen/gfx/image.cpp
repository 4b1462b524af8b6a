#include "gfx/image.h"

#include <algorithm>

namespace picgen {

V3 Image::sample(double x, double y) const {
    x = std::clamp(x, 0.0, w - 1.0);
    y = std::clamp(y, 0.0, h - 1.0);
    int ix = std::min(int(x), w - 2 < 0 ? 0 : w - 2), iy = std::min(int(y), h - 2 < 0 ? 0 : h - 2);
    double fx = x - ix, fy = y - iy;
    int ix1 = std::min(ix + 1, w - 1), iy1 = std::min(iy + 1, h - 1);
    return mix(mix(at(ix, iy), at(ix1, iy), fx), mix(at(ix, iy1), at(ix1, iy1), fx), fy);
}

double Field::sample_wrap(double x, double y) const {
    double fx0 = std::floor(x), fy0 = std::floor(y);
    int x0 = int(fx0) % w, y0 = int(fy0) % h;
    if (x0 < 0) x0 += w;
    if (y0 < 0) y0 += h;
    int x1 = (x0 + 1) % w, y1 = (y0 + 1) % h;
    double fx = x - fx0, fy = y - fy0;
    return lerp(lerp(at(x0, y0), at(x1, y0), fx), lerp(at(x0, y1), at(x1, y1), fx), fy);
}

V3 dither_ramp(const std::vector<V3>& colours, double t, int x, int y) {
    double f = clamp01(t) * double(colours.size() - 1);
    int i = int(f);
    if (i >= int(colours.size()) - 1) return colours.back();
    return (f - i) > bayer4(x, y) ? colours[size_t(i) + 1] : colours[size_t(i)];
}

// ---------------------------------------------------------------------------------------------
// Shapes

void raster_polygon(int w, int h, const Poly& pts, bool aa,
                    const std::function<void(int, int, double)>& paint) {
    if (pts.size() < 3) return;
    double miny = 1e30, maxy = -1e30, minx = 1e30, maxx = -1e30;
    for (auto& p : pts) {
        miny = std::min(miny, p.second);
        maxy = std::max(maxy, p.second);
        minx = std::min(minx, p.first);
        maxx = std::max(maxx, p.first);
    }
    int y0 = std::max(0, int(std::floor(miny))), y1 = std::min(h - 1, int(std::ceil(maxy)));
    if (y0 > y1 || maxx < 0 || minx >= w) return;
    const int subrows = aa ? 5 : 1;
    std::vector<double> cov(size_t(w), 0.0);
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        int lo = w, hi = -1;
        for (int s = 0; s < subrows; ++s) {
            double sy = y + (s + 0.5) / subrows;
            xs.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                const Pt& a = pts[i];
                const Pt& b = pts[(i + 1) % pts.size()];
                if ((a.second <= sy) != (b.second <= sy))
                    xs.push_back(a.first +
                                 (sy - a.second) / (b.second - a.second) * (b.first - a.first));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                double xa = std::max(0.0, xs[i]), xb = std::min(double(w), xs[i + 1]);
                if (xb <= xa) continue;
                if (aa) {
                    int ia = int(xa), ib = int(xb);
                    double wgt = 1.0 / subrows;
                    if (ia == ib) {
                        cov[size_t(ia)] += (xb - xa) * wgt;
                    } else {
                        cov[size_t(ia)] += (ia + 1 - xa) * wgt;
                        for (int k = ia + 1; k < ib; ++k) cov[size_t(k)] += wgt;
                        if (ib < w) cov[size_t(ib)] += (xb - ib) * wgt;
                    }
                    lo = std::min(lo, ia);
                    hi = std::max(hi, std::min(ib, w - 1));
                } else {
                    int ia = int(std::ceil(xa - 0.5)), ib = int(std::ceil(xb - 0.5)) - 1;
                    for (int k = ia; k <= ib; ++k) cov[size_t(k)] = 1;
                    if (ia <= ib) {
                        lo = std::min(lo, ia);
                        hi = std::max(hi, ib);
                    }
                }
            }
        }
        for (int x = lo; x <= hi; ++x) {
            double c = std::min(1.0, cov[size_t(x)]);
            cov[size_t(x)] = 0;
            if (c > 1e-4) paint(x, y, c);
        }
    }
}

void fill_polygon(Image& img, const Poly& pts, V3 c, double alpha, bool aa) {
    raster_polygon(img.w, img.h, pts, aa,
                   [&](int x, int y, double cov) { img.blend(x, y, c, cov * alpha); });
}

void fill_polygon(Image& img, const Poly& pts, const std::function<V3(int, int)>& shader,
                  double alpha, bool aa) {
    raster_polygon(img.w, img.h, pts, aa,
                   [&](int x, int y, double cov) { img.blend(x, y, shader(x, y), cov * alpha); });
}

void fill_rect(Image& img, int x0, int y0, int x1, int y1, V3 c) {
    for (int y = std::max(0, y0); y <= std::min(img.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.w - 1, x1); ++x) img.at(x, y) = c;
}

void fill_rect(Image& img, int x0, int y0, int x1, int y1,
               const std::function<V3(int, int)>& shader) {
    for (int y = std::max(0, y0); y <= std::min(img.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.w - 1, x1); ++x)
            img.at(x, y) = shader(x, y);
}

void fill_circle(Image& img, double cx, double cy, double r, V3 c, double alpha, bool aa) {
    int x0 = int(std::floor(cx - r - 1)), x1 = int(std::ceil(cx + r + 1));
    int y0 = int(std::floor(cy - r - 1)), y1 = int(std::ceil(cy + r + 1));
    for (int y = std::max(0, y0); y <= std::min(img.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.w - 1, x1); ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            double cov = aa ? clamp01(r - d + 0.5) : (d <= r ? 1.0 : 0.0);
            if (cov > 0) img.blend(x, y, c, cov * alpha);
        }
}

Poly ellipse_poly(double cx, double cy, double rx, double ry, double angle, int n) {
    if (n <= 0) n = std::clamp(int((rx + ry) * 1.5), 12, 400);
    Poly p;
    double ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        double ex = std::cos(t) * rx, ey = std::sin(t) * ry;
        p.push_back({cx + ex * ca - ey * sa, cy + ex * sa + ey * ca});
    }
    return p;
}

void fill_ellipse(Image& img, double cx, double cy, double rx, double ry, V3 c, double alpha,
                  bool aa, double angle) {
    fill_polygon(img, ellipse_poly(cx, cy, rx, ry, angle), c, alpha, aa);
}

void draw_line(Image& img, double x0, double y0, double x1, double y1, double width, V3 c,
               double alpha, bool aa) {
    double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
    if (l < 1e-9) return;
    double nx = -dy / l * width / 2, ny = dx / l * width / 2;
    fill_polygon(img,
                 {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}},
                 c, alpha, aa);
}

void add_line(Image& img, double x0, double y0, double x1, double y1, double width, V3 c) {
    double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
    if (l < 1e-9) return;
    double nx = -dy / l * width / 2, ny = dx / l * width / 2;
    raster_polygon(img.w, img.h,
                   {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}},
                   true, [&](int x, int y, double cov) { img.at(x, y) += c * cov; });
}

void pixel_line(Image& img, int x0, int y0, int x1, int y1, V3 c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        img.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void glow(Image& img, double cx, double cy, double r, V3 c, double strength, double power) {
    int x0 = int(std::floor(cx - r)), x1 = int(std::ceil(cx + r));
    int y0 = int(std::floor(cy - r)), y1 = int(std::ceil(cy + r));
    for (int y = std::max(0, y0); y <= std::min(img.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.w - 1, x1); ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d < 1) img.at(x, y) += c * (strength * std::pow(1 - d, power));
        }
}

namespace {
void box_pass(double* data, int n, int stride, int r, std::vector<double>& tmp) {
    tmp.assign(size_t(n), 0);
    double sum = 0;
    auto get = [&](int i) { return data[size_t(std::clamp(i, 0, n - 1)) * size_t(stride)]; };
    for (int i = -r; i <= r; ++i) sum += get(i);
    for (int i = 0; i < n; ++i) {
        tmp[size_t(i)] = sum / (2 * r + 1);
        sum += get(i + r + 1) - get(i - r);
    }
    for (int i = 0; i < n; ++i) data[size_t(i) * size_t(stride)] = tmp[size_t(i)];
}
}  // namespace

void blur(Field& f, int radius) {
    if (radius <= 0) return;
    std::vector<double> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < f.h; ++y) box_pass(&f.at(0, y), f.w, 1, radius, tmp);
        for (int x = 0; x < f.w; ++x) box_pass(&f.at(x, 0), f.h, f.w, radius, tmp);
    }
}

void blur(Image& img, int radius) {
    Field ch(img.w, img.h);
    for (int c = 0; c < 3; ++c) {
        for (size_t i = 0; i < ch.v.size(); ++i)
            ch.v[i] = c == 0 ? img.px[i].x : c == 1 ? img.px[i].y : img.px[i].z;
        blur(ch, radius);
        for (size_t i = 0; i < ch.v.size(); ++i)
            (c == 0 ? img.px[i].x : c == 1 ? img.px[i].y : img.px[i].z) = ch.v[i];
    }
}

Image render_adaptive(int w, int h, const std::function<V3(double, double, int)>& shade,
                      double threshold) {
    Image first(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) first.at(x, y) = shade(x + 0.5, y + 0.5, 4);
    Image out = first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const V3 c = first.at(x, y);
            double diff = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!first.inside(x + dx, y + dy)) continue;
                    V3 d = first.at(x + dx, y + dy) - c;
                    diff = std::max(
                        diff, std::max(std::fabs(d.x), std::max(std::fabs(d.y), std::fabs(d.z))));
                }
            if (diff <= threshold) continue;
            V3 sum = c * 0.2;
            for (int k = 0; k < 4; ++k)
                sum += shade(x + 0.25 + 0.5 * (k & 1), y + 0.25 + 0.5 * (k >> 1), k) * 0.2;
            out.at(x, y) = sum;
        }
    return out;
}

}  // namespace picgen
