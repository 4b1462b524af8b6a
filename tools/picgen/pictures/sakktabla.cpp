// Chess pieces on a mirror-polished board: turned ivory and ebony pieces (surfaces of
// revolution, with crenels, crown points, the bishop's slit and the king's cross carved in),
// found by marching along the ray inside each piece's bounding cylinder.
#include "gfx/gfx.h"
#include "gfx/rt.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 348;

enum Kind { kPawn, kRook, kBishop, kQueen, kKing };
struct Piece {
    Kind kind;
    double x, z;
    bool white;
};
const Piece kPieces[] = {
    {kKing, 0.5, 0.5, true},   {kQueen, -1.5, 1.5, false}, {kBishop, 1.5, -0.5, false},
    {kRook, -2.5, -0.5, true}, {kPawn, -0.5, -1.5, true},  {kPawn, 2.5, 1.5, false},
    {kPawn, 1.5, 2.5, false},
};
const double kTop[] = {1.04, 1.34, 1.62, 1.72, 1.98};  // heights
constexpr double kBound = 0.42;                        // radius of every piece's cylinder

double sphere_r(double y, double yc, double r) {
    double d = y - yc;
    return d * d < r * r ? std::sqrt(r * r - d * d) : 0;
}

// The turned part shared by all pieces: foot, bead and cove.
double base_r(double y) {
    if (y < 0.06) return 0.40;
    if (y < 0.16) return 0.355 + 0.045 * std::sin(kPi * (y - 0.06) / 0.10);
    double u = (y - 0.16) / 0.06;
    return 0.26 + 0.09 * (1 - u) * (1 - u);
}

// Radius of the piece at height y (no angle-dependent details).
double profile(Kind k, double y) {
    if (y < 0) return 0;
    if (y < 0.22) return base_r(y);
    auto stem = [&](double y0, double y1, double r0, double r1) {
        double u = (y - y0) / (y1 - y0);
        return r1 + (r0 - r1) * (1 - u) * std::sqrt(1 - u);
    };
    auto collar = [&](double y0, double y1, double r) {
        double u = (y - y0) / (y1 - y0) * 2 - 1;
        return r - 0.035 * u * u;
    };
    switch (k) {
        case kPawn:
            if (y < 0.62) return stem(0.22, 0.62, 0.25, 0.13);
            if (y < 0.68) return collar(0.62, 0.68, 0.215);
            if (y < 0.71) return 0.12;
            return sphere_r(y, 0.86, 0.175);
        case kRook:
            if (y < 0.96) return stem(0.22, 0.96, 0.27, 0.22);
            if (y < 1.03) return collar(0.96, 1.03, 0.29);
            if (y < 1.07) return 0.235;
            if (y < 1.34) return 0.235 + 0.06 * smoothstep(1.07, 1.15, y);
            return 0;
        case kBishop:
            if (y < 0.98) return stem(0.22, 0.98, 0.26, 0.14);
            if (y < 1.05) return collar(0.98, 1.05, 0.225);
            if (y < 1.08) return 0.12;
            if (y < 1.52) {
                double u = (y - 1.08) / 0.44;
                return 0.185 * std::pow(std::sin(kPi * std::min(1.0, 0.12 + u * 0.95)), 0.75) +
                       0.02;
            }
            return sphere_r(y, 1.565, 0.055);
        case kQueen:
            if (y < 1.1) return stem(0.22, 1.1, 0.27, 0.14);
            if (y < 1.18) return collar(1.1, 1.18, 0.24);
            if (y < 1.22) return 0.135;
            if (y < 1.55) return 0.135 + 0.14 * std::pow((y - 1.22) / 0.33, 1.3);
            return sphere_r(y, 1.63, 0.09);
        case kKing:
            if (y < 1.18) return stem(0.22, 1.18, 0.28, 0.15);
            if (y < 1.26) return collar(1.18, 1.26, 0.255);
            if (y < 1.3) return 0.15;
            if (y < 1.56) return 0.15 + 0.11 * std::pow((y - 1.3) / 0.26, 0.9);
            if (y < 1.64)
                return 0.26 * std::sqrt(std::max(0.0, 1 - std::pow((y - 1.56) / 0.08, 2)));
            return 0;
    }
    return 0;
}

double box_field(V3 p, V3 c, V3 half) {
    V3 q(std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y,
         std::fabs(p.z - c.z) - half.z);
    return std::max(q.x, std::max(q.y, q.z));
}

// Negative inside the piece, in local coordinates (the piece stands on the origin).
double field(Kind k, V3 p) {
    double rho = hyp(p.x, p.z);
    double f = rho - profile(k, p.y);
    if (p.y < 0 || p.y > kTop[k]) f = std::max(f, 0.01);
    switch (k) {
        case kRook:
            if (p.y > 1.2) {
                // Four crenels and the hollow top.
                double a = std::fmod(std::atan2(p.z, p.x) + 2 * kPi + kPi / 4, kPi / 2) - kPi / 4;
                if (std::fabs(a) < 0.26) f = std::max(f, p.y - 1.2);
                f = std::max(f, 0.19 - rho);
            }
            break;
        case kBishop: {
            // The mitre's slit: a thin slanted cut from one side to past the middle.
            V3 n = normalize(V3(-0.55, 0.8, -0.25));
            double s = std::fabs(dot(p - V3(0, 1.34, 0), n)) - 0.02;
            if (p.y > 1.18 && p.x - p.z * 0.4 < 0.05) f = std::max(f, -s);
            break;
        }
        case kQueen:
            if (p.y > 1.44 && p.y < 1.56) {
                // Crown points, and the crown hollowed round the ball.
                double c4 = std::cos(4 * std::atan2(p.z, p.x));
                double top = 1.44 + 0.11 * c4 * c4 * c4 * c4;
                if (p.y > top) f = std::max(f, p.y - top);
                f = std::max(f, (profile(k, p.y) - 0.05) - rho);
                f = std::min(f, hyp(rho, p.y - 1.63) - 0.09);
            }
            break;
        case kKing:
            f = std::min(f, box_field(p, V3(0, 1.8, 0), V3(0.045, 0.17, 0.045)));
            f = std::min(f, box_field(p, V3(0, 1.83, 0), V3(0.13, 0.045, 0.045)));
            break;
        default:
            break;
    }
    return f;
}

struct Hit {
    double t = 1e30;
    int what = -1;  // piece index, 100 board top, 101 board side, -1 nothing
    V3 n;
};

// First crossing of the piece's surface along the ray, by stepping and bisection.
double march_piece(const Piece& pc, const Ray& r, double tmax) {
    V3 o = r.o - V3(pc.x, 0, pc.z);
    // Clip to the bounding cylinder and the height range.
    double a = r.d.x * r.d.x + r.d.z * r.d.z, b = o.x * r.d.x + o.z * r.d.z,
           c = o.x * o.x + o.z * o.z - kBound * kBound;
    double disc = b * b - a * c;
    if (a < 1e-12 || disc < 0) return -1;
    double s = std::sqrt(disc), t0 = (-b - s) / a, t1 = (-b + s) / a;
    double top = kTop[pc.kind] + 0.02;
    if (std::fabs(r.d.y) > 1e-12) {
        double ta = (0 - o.y) / r.d.y, tb = (top - o.y) / r.d.y;
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    t0 = std::max(t0, 1e-4);
    t1 = std::min(t1, tmax);
    if (t1 <= t0) return -1;
    double prev_t = t0, prev = field(pc.kind, o + r.d * t0);
    if (prev < 0) return t0;
    // The field is about the distance across the axis: far from the surface, bigger steps.
    for (double t = t0 + std::max(0.006, prev * 0.45); t <= t1 + 0.006;) {
        double tt = std::min(t, t1);
        double f = field(pc.kind, o + r.d * tt);
        if (f < 0) {
            double lo = prev_t, hi = tt;
            for (int i = 0; i < 10; ++i) {
                double mid = (lo + hi) / 2;
                (field(pc.kind, o + r.d * mid) < 0 ? hi : lo) = mid;
            }
            return hi;
        }
        prev_t = tt;
        prev = f;
        if (tt >= t1) break;
        t = tt + std::max(0.006, f * 0.45);
    }
    return -1;
}

V3 piece_normal(const Piece& pc, V3 p) {
    V3 o = p - V3(pc.x, 0, pc.z);
    const double e = 0.0025;
    return normalize(V3(field(pc.kind, o + V3(e, 0, 0)) - field(pc.kind, o - V3(e, 0, 0)),
                        field(pc.kind, o + V3(0, e, 0)) - field(pc.kind, o - V3(0, e, 0)),
                        field(pc.kind, o + V3(0, 0, e)) - field(pc.kind, o - V3(0, 0, e))));
}

constexpr double kEdge = 4.45, kDepth = 0.3;  // board half size with its frame, thickness

Hit trace(const Ray& r) {
    Hit h;
    // The board: a slab whose top is y = 0.
    double tb = hit_plane_y(r, 0, 1e-5);
    if (tb > 0) {
        V3 p = r.o + r.d * tb;
        if (std::fabs(p.x) < kEdge && std::fabs(p.z) < kEdge) {
            h.t = tb;
            h.what = 100;
            h.n = V3(0, 1, 0);
        }
    }
    // Its front and side faces.
    for (int axis = 0; axis < 2; ++axis)
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            double d = axis == 0 ? r.d.x : r.d.z, o = axis == 0 ? r.o.x : r.o.z;
            if (std::fabs(d) < 1e-12) continue;
            double t = (sgn * kEdge - o) / d;
            if (t <= 1e-5 || t >= h.t) continue;
            V3 p = r.o + r.d * t;
            double other = axis == 0 ? p.z : p.x;
            if (p.y <= 0 && p.y > -kDepth && std::fabs(other) < kEdge &&
                (axis == 0 ? r.d.x : r.d.z) * sgn < 0) {
                h.t = t;
                h.what = 101;
                h.n = axis == 0 ? V3(sgn, 0, 0) : V3(0, 0, sgn);
            }
        }
    for (int i = 0; i < int(std::size(kPieces)); ++i) {
        double t = march_piece(kPieces[i], r, h.t);
        if (t > 0 && t < h.t) {
            h.t = t;
            h.what = i;
        }
    }
    if (h.what >= 0 && h.what < 100) h.n = piece_normal(kPieces[h.what], r.o + r.d * h.t);
    return h;
}

const V3 kKey(-5, 8, -4), kKeyCol(1.0, 0.93, 0.8);
const V3 kRim(5, 5, 7), kRimCol(0.45, 0.6, 1.0);

bool shadowed(V3 p, V3 to) {
    V3 d = to - p;
    double dist = length(d);
    Ray r{p, d / dist};
    for (const Piece& pc : kPieces)
        if (march_piece(pc, r, dist) > 0) return true;
    return false;
}

double key_light(V3 p, V3 n, double turn) {
    V3 l = normalize(kKey - p);
    if (dot(n, l) <= 0) return 0;
    V3 a = normalize(cross(l, V3(0, 1, 0.2))), b = cross(l, a);
    int seen = 0;
    for (int i = 0; i < 5; ++i) {
        double ang = (i + turn) * 2.39996, rad = std::sqrt((i + 0.5) / 5.0) * 0.5;
        if (!shadowed(p + n * 0.003, kKey + a * (std::cos(ang) * rad) + b * (std::sin(ang) * rad)))
            ++seen;
    }
    return seen / 5.0 * dot(n, l);
}

V3 backdrop(V3 d) {
    // A dark studio: a cool glow low behind the board, black above.
    double e = d.y;
    V3 c = mix(rgb(16, 16, 34), rgb(2, 2, 6), smoothstep(-0.1, 0.25, e));
    c += rgb(70, 50, 90) *
         (0.45 * std::exp(-std::pow((d.x - 0.15) * 2.5, 2)) * smoothstep(0.3, 0.0, e));
    return c;
}

V3 shade(const Ray& r, int depth, double turn) {
    Hit h = trace(r);
    if (h.what < 0) return backdrop(r.d);
    V3 p = r.o + r.d * h.t, n = h.n;
    V3 base;
    double mirror, shine;
    if (h.what == 100) {
        bool frame = std::fabs(p.x) > 4 || std::fabs(p.z) > 4;
        if (frame) {
            double grain = fbm2(p.x * 0.6 + p.z * 4, p.z * 0.6 + p.x * 4, 3, 131);
            base = mix(rgb(70, 30, 12), rgb(130, 66, 28), 0.5 + 0.5 * grain);
            mirror = 0.25;
            shine = 0.3;
        } else {
            bool light = ((int(std::floor(p.x)) + int(std::floor(p.z))) & 1) != 0;
            double vein = std::fabs(fbm2(p.x * 1.3, p.z * 1.3, 4, light ? 133u : 134u));
            base = light ? mix(rgb(232, 222, 200), rgb(196, 180, 156), smoothstep(0.0, 0.35, vein))
                         : mix(rgb(18, 14, 16), rgb(52, 34, 30), smoothstep(0.0, 0.35, vein));
            mirror = light ? 0.3 : 0.62;
            shine = 0.8;
        }
    } else if (h.what == 101) {
        base = rgb(60, 26, 10);
        mirror = 0.1;
        shine = 0.2;
    } else {
        bool white = kPieces[h.what].white;
        base = white ? rgb(236, 224, 196) : rgb(22, 18, 20);
        mirror = white ? 0.12 : 0.3;
        shine = 1.0;
    }
    double key = key_light(p, n, turn);
    V3 lk = normalize(kKey - p), lr = normalize(kRim - p);
    double rim = std::max(0.0, dot(n, lr));
    V3 c = base * (kKeyCol * (key * 0.95) + kRimCol * (rim * 0.25) + rgb(40, 44, 64) * 0.6);
    double specular = std::pow(std::max(0.0, dot(reflect(r.d, n), lk)), 80) *
                      (key > 0 ? key / std::max(1e-6, dot(n, lk)) : 0);
    double spec2 = std::pow(std::max(0.0, dot(reflect(r.d, n), lr)), 40);
    c += (kKeyCol * specular * 1.2 + kRimCol * spec2 * 0.5) * shine;
    if (depth < 3 && mirror > 0) {
        double f = mirror + (1 - mirror) * std::pow(1 - std::max(0.0, -dot(r.d, n)), 5) * 0.6;
        c = c * (1 - f) + shade({p + n * 0.002, reflect(r.d, n)}, depth + 1, turn) * f;
    }
    return c;
}

}  // namespace

Picture make_sakktabla() {
    Camera cam(V3(-2.0, 2.0, -6.2), V3(0.15, 0.7, 0.4), 37, W, H);
    Image img = render_adaptive(
        W, H,
        [&](double sx, double sy, int k) {
            double turn = (hash3(int(sx), int(sy), 1, 9) & 1023) / 1024.0 + k * 0.25;
            return shade(cam.ray(sx, sy), 0, turn);
        },
        0.04);
    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.75;
    return quantize(img, q);
}

}  // namespace picgen
