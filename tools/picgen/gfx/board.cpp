#include "gfx/board.h"

#include <algorithm>

#include "gfx/font.h"
#include "gfx/noise.h"

namespace picgen {

Board::Board(double x_min, double z_min, double x_max, double z_max, double cell_mm, V3 ground)
    : x0(x_min), z0(z_min), cell(cell_mm) {
    nx = int(std::ceil((x_max - x_min) / cell_mm));
    nz = int(std::ceil((z_max - z_min) / cell_mm));
    h.assign(size_t(nx) * nz, 0.0f);
    col.assign(size_t(nx) * nz, ground);
    shine.assign(size_t(nx) * nz, 0.05f);
}

void Board::each(double ax, double az, double bx, double bz,
                 const std::function<void(int, int, double, double)>& f) {
    if (ax > bx) std::swap(ax, bx);
    if (az > bz) std::swap(az, bz);
    int i0 = std::max(0, int(std::ceil((ax - x0) / cell - 0.5))),
        i1 = std::min(nx - 1, int(std::floor((bx - x0) / cell - 0.5)));
    int k0 = std::max(0, int(std::ceil((az - z0) / cell - 0.5))),
        k1 = std::min(nz - 1, int(std::floor((bz - z0) / cell - 0.5)));
    for (int k = k0; k <= k1; ++k)
        for (int i = i0; i <= i1; ++i) f(i, k, cx(i), cz(k));
}

void Board::box(double ax, double az, double bx, double bz, double top, V3 c, double sh,
                double round) {
    double lx = std::min(ax, bx), hx = std::max(ax, bx), lz = std::min(az, bz),
           hz = std::max(az, bz);
    each(ax, az, bx, bz, [&](int i, int k, double x, double z) {
        double y = top;
        if (round > 0) {
            double e = std::min(std::min(x - lx, hx - x), std::min(z - lz, hz - z));
            double u = clamp01(e / round);
            y = top - round * (1 - std::sqrt(1 - (1 - u) * (1 - u)));
        }
        size_t n = idx(i, k);
        h[n] = float(y);
        col[n] = c;
        shine[n] = float(sh);
    });
}

void Board::paint(double ax, double az, double bx, double bz, V3 c, double sh) {
    each(ax, az, bx, bz, [&](int i, int k, double, double) {
        col[idx(i, k)] = c;
        if (sh >= 0) shine[idx(i, k)] = float(sh);
    });
}

void Board::can(double cxm, double czm, double r, double top, V3 c, double sh) {
    each(cxm - r, czm - r, cxm + r, czm + r, [&](int i, int k, double x, double z) {
        double d = hyp(x - cxm, z - czm);
        if (d > r) return;
        double rim = 0.18 * r;
        double y =
            d < r - rim
                ? top
                : top -
                      rim * (1 - std::sqrt(std::max(0.0, 1 - std::pow((d - (r - rim)) / rim, 2))));
        size_t n = idx(i, k);
        h[n] = float(std::max(double(h[n]), y));
        col[n] = c;
        shine[n] = float(sh);
    });
}

void Board::rod(double ax, double bx, double czm, double r, double base, V3 c, double sh) {
    each(ax, czm - r, bx, czm + r, [&](int i, int k, double, double z) {
        double dz = z - czm;
        double y = base + r + std::sqrt(std::max(0.0, r * r - dz * dz));
        size_t n = idx(i, k);
        if (y > h[n]) {
            h[n] = float(y);
            col[n] = c;
            shine[n] = float(sh);
        }
    });
}

void Board::text(double x, double z, const std::string& s, double px, V3 c, int advance) {
    // The font's rows run downwards on screen, which is towards smaller z here.
    double pen = x;
    for (char32_t ch : text_utf32(s)) {
        auto g = glyph_rows(ch);
        for (int r = 0; r < 11; ++r)
            for (int colm = 0; colm < 5; ++colm)
                if (g[size_t(r)] >> (4 - colm) & 1) {
                    double gx = pen + colm * px, gz = z - (r - 2) * px;
                    paint(gx, gz - px, gx + px, gz, c);
                }
        pen += advance * px;
    }
}

void Board::trace(const std::vector<Pt>& pts, double width, V3 c, double sh) {
    for (size_t s = 0; s + 1 < pts.size(); ++s) {
        Pt a = pts[s], b = pts[s + 1];
        double lx = std::min(a.first, b.first) - width, hx = std::max(a.first, b.first) + width;
        double lz = std::min(a.second, b.second) - width, hz = std::max(a.second, b.second) + width;
        double dx = b.first - a.first, dz = b.second - a.second, l2 = dx * dx + dz * dz;
        each(lx, lz, hx, hz, [&](int i, int k, double x, double z) {
            double t = l2 > 0 ? clamp01(((x - a.first) * dx + (z - a.second) * dz) / l2) : 0;
            double ex = a.first + dx * t - x, ez = a.second + dz * t - z;
            if (ex * ex + ez * ez <= width * width / 4) {
                col[idx(i, k)] = c;
                if (sh >= 0) shine[idx(i, k)] = float(sh);
            }
        });
    }
}

void part_quad(Board& b, double cx, double cz, double w, double d, int n, double pitch, double leg,
               double base) {
    b.box(cx - w / 2, cz - d / 2, cx + w / 2, cz + d / 2, base + 2.8, kChipBlack, 0.25, 0.4);
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < n; ++i) {
            double off = (i - (n - 1) / 2.0) * pitch;
            double hw = pitch * 0.28;
            switch (s) {
                case 0:
                    b.box(cx + off - hw, cz - d / 2, cx + off + hw, cz - d / 2 - leg, base + 0.5,
                          kTin, 0.9);
                    break;
                case 1:
                    b.box(cx + off - hw, cz + d / 2, cx + off + hw, cz + d / 2 + leg, base + 0.5,
                          kTin, 0.9);
                    break;
                case 2:
                    b.box(cx - w / 2, cz + off - hw, cx - w / 2 - leg, cz + off + hw, base + 0.5,
                          kTin, 0.9);
                    break;
                default:
                    b.box(cx + w / 2, cz + off - hw, cx + w / 2 + leg, cz + off + hw, base + 0.5,
                          kTin, 0.9);
                    break;
            }
        }
}

void part_dip(Board& b, double x, double z, int pins, double width, double base, bool along_z) {
    int n = pins / 2;
    double len = n * 2.54 + 1.2;
    // Work in (u along the package, v across) and map to the board.
    auto rect = [&](double u0, double v0, double u1, double v1, double top, V3 c, double sh,
                    double round) {
        if (along_z)
            b.box(x + v0, z + u0, x + v1, z + u1, top, c, sh, round);
        else
            b.box(x + u0, z + v0, x + u1, z + v1, top, c, sh, round);
    };
    for (int i = 0; i < n; ++i) {
        double pu = 1.27 + 0.6 + i * 2.54;
        rect(pu - 0.4, -0.9, pu + 0.4, width + 0.9, base + 1.0, kTin, 0.9, 0);
    }
    rect(0, 0.9, len, width - 0.9, base + 3.6, kChipBlack, 0.2, 0.5);
    // The notch at pin 1.
    double nx = along_z ? x + width / 2 : x, nz = along_z ? z : z + width / 2;
    b.each(nx - 1.6, nz - 1.6, nx + 1.6, nz + 1.6, [&](int i, int k, double px, double pz) {
        if (hyp(px - nx, pz - nz) < 1.4 && b.h[b.idx(i, k)] > base + 3) b.h[b.idx(i, k)] -= 0.5f;
    });
}

double Board::height(double x, double z) const {
    double fx = std::clamp((x - x0) / cell - 0.5, 0.0, nx - 1.001),
           fz = std::clamp((z - z0) / cell - 0.5, 0.0, nz - 1.001);
    int i = int(fx), k = int(fz);
    double ax = fx - i, az = fz - k;
    int i1 = std::min(i + 1, nx - 1), k1 = std::min(k + 1, nz - 1);
    return lerp(lerp(h[idx(i, k)], h[idx(i1, k)], ax), lerp(h[idx(i, k1)], h[idx(i1, k1)], ax), az);
}

V3 Board::colour(double x, double z) const {
    int i = std::clamp(ci(x), 0, nx - 1), k = std::clamp(ck(z), 0, nz - 1);
    return col[idx(i, k)];
}

double Board::shininess(double x, double z) const {
    int i = std::clamp(ci(x), 0, nx - 1), k = std::clamp(ck(z), 0, nz - 1);
    return shine[idx(i, k)];
}

float Board::max_height() const {
    return *std::max_element(h.begin(), h.end());
}

Image render_board(const Board& b, const Camera& cam, const BoardLight& light,
                   const std::function<V3(const Ray&)>& background, double aa_threshold) {
    const int nx = b.nx, nz = b.nz;
    const V3 L = normalize(light.dir);
    // Shadows swept from the light's side: each cell inherits the shadow height of the cell
    // towards the light, lowered by the light's slope.
    Field lit(nx, nz, 1.0);
    {
        double horiz = hyp(L.x, L.z);
        double drop = b.cell * std::sqrt(2.0) * L.y / horiz;
        std::vector<double> sh(size_t(nx) * nz);
        for (int k = nz - 1; k >= 0; --k)
            for (int i = 0; i < nx; ++i) {
                double hh = b.h[b.idx(i, k)];
                double up = (i > 0 && k + 1 < nz) ? sh[b.idx(i - 1, k + 1)] - drop : -1e9;
                sh[b.idx(i, k)] = std::max(hh, up);
                lit.v[b.idx(i, k)] = clamp01((hh - up) / 0.25 + 1);
            }
        blur(lit, 1);
    }
    // Contact darkening: how far a cell lies below its surroundings.
    Field ao(nx, nz);
    ao.v.assign(b.h.begin(), b.h.end());
    blur(ao, std::max(1, int(1.2 / b.cell)));
    for (size_t i = 0; i < ao.v.size(); ++i)
        ao.v[i] = clamp01(1 - std::max(0.0, ao.v[i] - b.h[i]) * 0.45);
    // Coarse maxima let rays skip open air quickly.
    const int blk = 8;
    const int bnx = (nx + blk - 1) / blk, bnz = (nz + blk - 1) / blk;
    std::vector<float> bmax(size_t(bnx) * bnz, 0.0f);
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            float& m = bmax[size_t(k / blk) * bnx + size_t(i / blk)];
            m = std::max(m, b.h[b.idx(i, k)]);
        }
    // Bilinear reads reach one cell further: widen each block's maximum by its neighbours.
    std::vector<float> bm2(bmax);
    for (int k = 0; k < bnz; ++k)
        for (int i = 0; i < bnx; ++i)
            for (int dk = -1; dk <= 1; ++dk)
                for (int di = -1; di <= 1; ++di) {
                    int ii = i + di, kk = k + dk;
                    if (ii >= 0 && kk >= 0 && ii < bnx && kk < bnz)
                        bm2[size_t(k) * bnx + i] =
                            std::max(bm2[size_t(k) * bnx + i], bmax[size_t(kk) * bnx + ii]);
                }
    const double top = b.max_height() + 0.05;
    const double xa = b.x0, xb = b.x0 + nx * b.cell, za = b.z0, zb = b.z0 + nz * b.cell;
    auto sample = [&](const Field& f, double x, double z) {
        const std::vector<double>& m = f.v;
        double fx = std::clamp((x - b.x0) / b.cell - 0.5, 0.0, nx - 1.001),
               fz = std::clamp((z - b.z0) / b.cell - 0.5, 0.0, nz - 1.001);
        int i = int(fx), k = int(fz);
        double ax = fx - i, az = fz - k;
        return lerp(lerp(m[b.idx(i, k)], m[b.idx(i + 1, k)], ax),
                    lerp(m[b.idx(i, k + 1)], m[b.idx(i + 1, k + 1)], ax), az);
    };

    return render_adaptive(
        cam.w, cam.h,
        [&](double sx, double sy, int) -> V3 {
            Ray r = cam.ray(sx, sy);
            // Clip the ray to the box over the board.
            double t0 = 0, t1 = 1e9;
            auto slab = [&](double o, double d, double lo, double hi) {
                if (std::fabs(d) < 1e-12) return o >= lo && o <= hi;
                double ta = (lo - o) / d, tb = (hi - o) / d;
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                return t0 <= t1;
            };
            if (!slab(r.o.x, r.d.x, xa, xb) || !slab(r.o.z, r.d.z, za, zb) ||
                !slab(r.o.y, r.d.y, -1, top))
                return background(r);
            double horiz = hyp(r.d.x, r.d.z);
            double fine = 0.45 * b.cell / std::max(horiz, 1e-6);
            double t = t0, hit = -1;
            double prev = t0;
            while (t <= t1) {
                V3 p = r.o + r.d * t;
                int bi = std::clamp(int((p.x - b.x0) / b.cell) / blk, 0, bnx - 1);
                int bk = std::clamp(int((p.z - b.z0) / b.cell) / blk, 0, bnz - 1);
                if (p.y > bm2[size_t(bk) * bnx + bi] + 0.01) {
                    // Above everything in this block: jump to where the ray leaves it.
                    double ex = b.x0 + (bi + (r.d.x > 0 ? 1 : 0)) * blk * b.cell;
                    double ez = b.z0 + (bk + (r.d.z > 0 ? 1 : 0)) * blk * b.cell;
                    double tx = std::fabs(r.d.x) > 1e-12 ? (ex - r.o.x) / r.d.x : 1e9;
                    double tz = std::fabs(r.d.z) > 1e-12 ? (ez - r.o.z) / r.d.z : 1e9;
                    prev = t;
                    t = std::max(t + 1e-4, std::min(tx, tz) + 1e-4);
                    continue;
                }
                if (p.y <= b.height(p.x, p.z)) {
                    double lo = prev, hi = t;
                    for (int i = 0; i < 10; ++i) {
                        double mid = (lo + hi) / 2;
                        V3 q = r.o + r.d * mid;
                        (q.y <= b.height(q.x, q.z) ? hi : lo) = mid;
                    }
                    hit = hi;
                    break;
                }
                prev = t;
                t += fine;
            }
            if (hit < 0) return background(r);
            V3 p = r.o + r.d * hit;
            double e = b.cell;
            V3 n = normalize(V3(-(b.height(p.x + e, p.z) - b.height(p.x - e, p.z)) / (2 * e), 1,
                                -(b.height(p.x, p.z + e) - b.height(p.x, p.z - e)) / (2 * e)));
            // Walls take the colour of the top they belong to: step a little into the solid.
            V3 probe = p - V3(n.x, 0, n.z) * (0.6 * b.cell);
            V3 albedo = b.colour(probe.x, probe.z);
            double shine = b.shininess(probe.x, probe.z);
            double shadow = sample(lit, p.x, p.z);
            double occl = sample(ao, p.x, p.z);
            double diff = std::max(0.0, dot(n, L)) * shadow;
            V3 hv = normalize(L - r.d);
            double specular = shine * std::pow(std::max(0.0, dot(n, hv)), 60) * shadow;
            V3 c = albedo * (light.colour * diff + light.ambient * (occl * (0.55 + 0.45 * n.y))) +
                   light.colour * specular;
            return c;
        },
        aa_threshold);
}

Image photograph_board(const Board& b, const Camera& cam, const BoardLight& light, const Desk& desk,
                       double vignette) {
    Image img = render_board(b, cam, light, [&](const Ray& r) {
        // Beyond the grid the desk goes on.
        double t = hit_plane_y(r, 0);
        if (t < 0) return rgb(10, 10, 14);
        V3 p = r.o + r.d * t;
        V3 surface = mix(desk.dark, desk.light,
                         0.5 + 0.5 * fbm2(p.x * desk.scale, p.z * desk.scale, 3, desk.seed));
        return surface * (light.colour * light.dir.y + light.ambient * 0.9);
    });
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            double d = hyp((x - img.w / 2.0) / img.w, (y - img.h / 2.0) / img.h);
            img.at(x, y) = img.at(x, y) * (1.08 - vignette * d * d);
        }
    return img;
}

}  // namespace picgen
