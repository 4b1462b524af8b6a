// The classic: glass and chrome balls on a chequered floor under a summer sky, ray traced
// with reflection, refraction, an area light for soft shadows and contact darkening.
#include "gfx/gfx.h"
#include "gfx/rt.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480;

struct Ball {
    V3 c;
    double r;
    V3 colour;      // diffuse colour, or tint of a mirror / glass
    double mirror;  // share of reflection for opaque balls
    bool glass;
    V3 absorb;  // glass colour per unit of path
};

const Ball kBalls[] = {
    {{0.0, 1.3, 0.4}, 1.3, {1, 1, 1}, 0, true, {0.05, 0.02, 0.01}},
    {{-2.75, 1.0, 1.7}, 1.0, {0.85, 0.87, 0.92}, 0.92, false, {}},
    {{2.55, 0.85, 1.5}, 0.85, {1.0, 0.76, 0.38}, 0.8, false, {}},
    {{1.55, 0.45, -1.35}, 0.45, {0.85, 0.08, 0.06}, 0.12, false, {}},
    {{-1.3, 0.55, -1.45}, 0.55, {1, 1, 1}, 0, true, {0.35, 0.12, 0.02}},
    {{-3.5, 0.35, -0.5}, 0.35, {0.1, 0.25, 0.85}, 0.2, false, {}},
};
const V3 kLightPos(-7, 10, -6);
constexpr double kLightR = 1.4;
const V3 kLightCol(1.0, 0.96, 0.88);

V3 sky(V3 d) {
    double e = std::max(0.0, d.y);
    V3 c = mix(rgb(214, 226, 244), rgb(40, 86, 178), std::pow(e, 0.55));
    if (d.y > 0.01) {
        // Fair-weather clouds on a far plane.
        double px = d.x / d.y * 0.35, pz = d.z / d.y * 0.35;
        double n = fbm2(px, pz, 5, 91);
        double cl = smoothstep(0.05, 0.45, n) * smoothstep(0.01, 0.15, d.y);
        V3 cc = mix(rgb(255, 255, 255), rgb(170, 180, 205), clamp01(0.5 - n));
        c = mix(c, cc, cl * 0.85);
    }
    V3 l = normalize(kLightPos);
    double s = std::max(0.0, dot(d, l));
    c += rgb(255, 240, 200) * (std::pow(s, 600) * 3 + std::pow(s, 20) * 0.25);
    return c;
}

struct Hit {
    double t = 1e30;
    int id = -2;  // -1 floor, -2 nothing
};

Hit trace(const Ray& r) {
    Hit h;
    for (int i = 0; i < int(std::size(kBalls)); ++i) {
        double t = hit_sphere(r, kBalls[i].c, kBalls[i].r, 1e-5);
        if (t > 0 && t < h.t) {
            h.t = t;
            h.id = i;
        }
    }
    double t = hit_plane_y(r, 0, 1e-5);
    if (t > 0 && t < h.t) {
        h.t = t;
        h.id = -1;
    }
    return h;
}

bool blocked(V3 p, V3 to) {
    V3 d = to - p;
    double dist = length(d);
    Ray r{p, d / dist};
    for (const Ball& b : kBalls) {
        double t = hit_sphere(r, b.c, b.r, 1e-4);
        if (t > 0 && t < dist) return true;
    }
    return false;
}

// Share of the area light seen from p: a 3 x 3 grid over the light's disc, turned per pixel.
double light_seen(V3 p, V3 n, double turn) {
    V3 to = normalize(kLightPos - p);
    if (dot(n, to) <= 0) return 0;
    // A spiral of points over the disc, turned by a per-pixel angle.
    static const auto spiral = [] {
        std::array<std::pair<double, double>, 9> s{};
        for (int i = 0; i < 9; ++i) {
            double ang = i * 2.39996, rad = std::sqrt((i + 0.5) / 9.0) * kLightR;
            s[size_t(i)] = {std::cos(ang) * rad, std::sin(ang) * rad};
        }
        return s;
    }();
    double ca = std::cos(turn * 2.39996), sa = std::sin(turn * 2.39996);
    V3 a = normalize(cross(to, V3(0, 1, 0.3))), b = cross(to, a);
    V3 ra = a * ca + b * sa, rb = b * ca - a * sa;
    int seen = 0;
    for (const auto& pt : spiral) {
        V3 q = kLightPos + ra * pt.first + rb * pt.second;
        if (!blocked(p, q)) ++seen;
    }
    return seen / 9.0;
}

// Darkening near the balls, the soft contact shadows a light from the whole sky makes.
double occlusion(V3 p, V3 n) {
    double o = 0;
    for (const Ball& b : kBalls) {
        V3 d = b.c - p;
        double l2 = dot(d, d), l = std::sqrt(l2);
        o += std::max(0.0, dot(n, d / l)) * b.r * b.r / l2;
    }
    return clamp01(1 - o * 0.9);
}

V3 floor_colour(V3 p) {
    int cx = int(std::floor(p.x)), cz = int(std::floor(p.z));
    bool light = ((cx + cz) & 1) == 0;
    double vein = fbm2(p.x * 1.7, p.z * 1.7, 4, light ? 95u : 96u);
    V3 c = light
               ? mix(rgb(236, 230, 214), rgb(196, 188, 170), smoothstep(0.0, 0.5, std::fabs(vein)))
               : mix(rgb(26, 40, 66), rgb(54, 70, 104), smoothstep(0.0, 0.5, std::fabs(vein)));
    return c;
}

V3 shade(const Ray& r, int depth, double turn) {
    Hit h = trace(r);
    if (h.id == -2) return sky(r.d);
    V3 p = r.o + r.d * h.t;
    V3 l = normalize(kLightPos - p);
    if (h.id == -1) {
        V3 n(0, 1, 0);
        V3 base = floor_colour(p);
        double lit = light_seen(p, n, turn) * std::max(0.0, dot(n, l));
        V3 c = base * (kLightCol * (lit * 0.85) + rgb(150, 170, 210) * (0.38 * occlusion(p, n)));
        if (depth < 4) {
            // Polished tiles: a faint mirror, stronger at grazing angles.
            double f = 0.06 + 0.3 * std::pow(1 - std::fabs(r.d.y), 5);
            c = c * (1 - f) + shade({p, reflect(r.d, n)}, depth + 1, turn) * f;
        }
        double fog = 1 - std::exp(-h.t * 0.018);
        return mix(c, rgb(206, 218, 238), fog);
    }
    const Ball& b = kBalls[h.id];
    V3 n = (p - b.c) / b.r;
    if (b.glass) {
        bool inside = dot(r.d, n) > 0;
        V3 nn = inside ? -n : n;
        double n1 = inside ? 1.5 : 1.0, n2 = inside ? 1.0 : 1.5;
        double cosi = -dot(r.d, nn);
        double fr = schlick(cosi, n1, n2);
        V3 out;
        V3 c;
        if (depth >= 7) return sky(r.d) * 0.5;
        if (!refract(r.d, nn, n1 / n2, out)) {
            c = shade({p, reflect(r.d, nn)}, depth + 1, turn);
        } else {
            V3 refr = shade({p, out}, depth + 1, turn);
            V3 refl =
                depth < 4 ? shade({p, reflect(r.d, nn)}, depth + 1, turn) : sky(reflect(r.d, nn));
            c = refr * (1 - fr) + refl * fr;
        }
        if (inside) {
            // Light lost along the way through the glass.
            c = c * V3(std::exp(-b.absorb.x * h.t * 4), std::exp(-b.absorb.y * h.t * 4),
                       std::exp(-b.absorb.z * h.t * 4));
        }
        double specular = std::pow(std::max(0.0, dot(reflect(r.d, nn), l)), 300);
        return c + kLightCol * (specular * 2.5 * (inside ? 0 : 1));
    }
    double lit = light_seen(p, n, turn);
    double diff = std::max(0.0, dot(n, l)) * lit;
    double specular =
        std::pow(std::max(0.0, dot(reflect(r.d, n), l)), b.mirror > 0.5 ? 200 : 60) * lit;
    V3 c = b.colour * (kLightCol * (diff * 0.8) + rgb(150, 170, 210) * (0.3 * (0.6 + 0.4 * n.y)));
    if (b.mirror > 0 && depth < 5) {
        double f = b.mirror + (1 - b.mirror) * std::pow(1 - std::max(0.0, -dot(r.d, n)), 5);
        V3 refl = shade({p, reflect(r.d, n)}, depth + 1, turn) * b.colour;
        c = c * (1 - f) + refl * f;
    }
    return c + kLightCol * (specular * (b.mirror > 0.5 ? 1.5 : 0.6));
}

}  // namespace

Picture make_uveggolyok() {
    Camera cam(V3(0.3, 2.2, -7.2), V3(0, 0.95, 0.6), 44, W, H);
    Image img = render_adaptive(
        W, H,
        [&](double sx, double sy, int k) {
            double turn = (hash3(int(sx), int(sy), 0, 5) & 1023) / 1024.0 + k * 0.25;
            return shade(cam.ray(sx, sy), 0, turn);
        },
        0.04);
    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.75;
    return quantize(img, q);
}

}  // namespace picgen
