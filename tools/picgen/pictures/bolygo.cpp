// A banded gas giant with rings and a cratered moon: the rings shade the planet, the planet
// throws its shadow across the rings, the sun is off to the right.
#include "gfx/gfx.h"
#include "gfx/rt.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480;
const V3 kPlanet(0, 0, 0);
constexpr double kPlanetR = 1.0, kRingIn = 1.28, kRingOut = 2.32;
const V3 kRingN = normalize(V3(0.32, 1, -0.26));
const V3 kMoon(-1.85, -1.15, -2.3);
constexpr double kMoonR = 0.42;
const V3 kSun = normalize(V3(1, 0.22, 0.3));

double ring_density(double r) {
    if (r < kRingIn || r > kRingOut) return 0;
    double u = (r - kRingIn) / (kRingOut - kRingIn);
    double d = 0.55 + 0.25 * std::sin(u * 61) * std::sin(u * 23 + 1) + 0.2 * noise2(u * 90, 0.5, 3);
    d *= smoothstep(0.0, 0.06, u) * smoothstep(1.0, 0.93, u);
    if (u > 0.66 && u < 0.7) d *= 0.08;  // the big division
    if (u > 0.88 && u < 0.895) d *= 0.3;
    if (u < 0.2) d *= 0.45;  // the faint inner ring
    return clamp01(d);
}

V3 ring_colour(double r) {
    double u = (r - kRingIn) / (kRingOut - kRingIn);
    return mix(mix(rgb(150, 130, 110), rgb(226, 206, 170), smoothstep(0.15, 0.5, u)),
               rgb(180, 170, 160), 0.5 + 0.5 * noise2(u * 40, 2.5, 4));
}

// How much ring material lies between point p and the sun.
double ring_shadow(V3 p) {
    double dn = dot(kSun, kRingN);
    if (std::fabs(dn) < 1e-9) return 0;
    double t = dot(kPlanet - p, kRingN) / dn;
    if (t <= 0) return 0;
    return ring_density(length(p + kSun * t - kPlanet));
}

V3 planet_surface(V3 n) {
    // Latitude bands, bent by slow turbulence, and one great storm.
    V3 ax = normalize(cross(kRingN, V3(0, 0, 1))), az = cross(ax, kRingN);
    double lat = dot(n, kRingN);
    double lon = std::atan2(dot(n, az), dot(n, ax));
    double warp = fbm3(n.x * 2.5, n.y * 2.5, n.z * 2.5, 4, 71) * 0.18 +
                  fbm3(n.x * 9, n.y * 9, n.z * 9, 3, 72) * 0.03;
    double b = lat * 7.5 + warp * 6;
    static const std::vector<V3> bands = {hex(0xe8d8b0), hex(0xc89a68), hex(0xf0e4c4),
                                          hex(0xa86a44), hex(0xe0c898), hex(0xb4825a),
                                          hex(0xf4ead0), hex(0xc49468), hex(0xe6d2a6)};
    double f = b - std::floor(b / 9.0) * 9.0;
    int i = int(f);
    double fr = smoothstep(0.2, 0.8, f - i);
    V3 c = mix(bands[size_t(i)], bands[size_t((i + 1) % 9)], fr);
    // The storm: an oval south of the equator, with its own swirl.
    double sl = (lat + 0.32) / 0.09, so = (lon - 0.55) / 0.22;
    double sd = sl * sl + so * so;
    if (sd < 1.6) {
        double sw = 0.5 + 0.5 * std::sin(std::sqrt(sd) * 9 - std::atan2(sl, so) * 2);
        c = mix(c, mix(hex(0xb05030), hex(0xe89a70), sw), smoothstep(1.6, 0.6, sd));
    }
    return c;
}

// Crater field of the moon: the height at direction n on its surface.
struct Crater {
    V3 c;
    double r, depth;
};
std::vector<Crater> make_craters() {
    std::vector<Crater> cs;
    Random rng(4242);
    for (int i = 0; i < 70; ++i) {
        // One draw at a time: the order of a call's arguments is the compiler's choice.
        double z = rng.real() * 2 - 1, y = rng.real() * 2 - 1, x = rng.real() * 2 - 1;
        V3 c = normalize(V3(x, y, z));
        double r = 0.04 + 0.22 * std::pow(rng.real(), 3);
        cs.push_back({c, r, 0.5 + 0.5 * rng.real()});
    }
    return cs;
}

double moon_height(V3 n, const std::vector<Crater>& cs) {
    double h = fbm3(n.x * 4, n.y * 4, n.z * 4, 4, 81) * 0.02;
    for (const Crater& c : cs) {
        double d = std::acos(std::clamp(dot(n, c.c), -1.0, 1.0)) / c.r;
        if (d > 1.6) continue;
        // Bowl with a raised rim.
        double bowl = d < 1 ? (d * d - 1) : 0;
        double rim = std::exp(-std::pow((d - 1) * 4, 2));
        h += (bowl * 0.6 + rim * 0.25) * c.r * 0.12 * c.depth;
    }
    return h;
}

V3 stars_bg(double px, double py) {
    double band = std::exp(-std::pow((py * 0.6 + px * 0.35 - 300) / 120, 2));
    double neb = fbm2(px * 0.006, py * 0.006, 5, 61);
    V3 c = rgb(2, 2, 8) + rgb(30, 20, 50) * (clamp01(neb + 0.3) * band * 0.9) +
           rgb(10, 20, 40) * clamp01(neb) * 0.6;
    return c;
}

}  // namespace

Picture make_bolygo() {
    Camera cam(V3(0.1, 0.5, -6.6), V3(-0.3, -0.15, 0), 41, W, H);
    const std::vector<Crater> craters = make_craters();
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            V3 sum;
            for (int k = 0; k < 4; ++k) {
                double sx = x + 0.25 + 0.5 * (k & 1), sy = y + 0.25 + 0.5 * (k >> 1);
                Ray r = cam.ray(sx, sy);
                V3 c = stars_bg(sx, sy);
                double tp = hit_sphere(r, kPlanet, kPlanetR);
                double tm = hit_sphere(r, kMoon, kMoonR);
                if (tp > 0) {
                    V3 p = r.o + r.d * tp, n = (p - kPlanet) / kPlanetR;
                    double lit = dot(n, kSun);
                    double light = smoothstep(-0.08, 0.25, lit) * (0.35 + 0.65 * clamp01(lit));
                    light *= 1 - 0.8 * ring_shadow(p);
                    double limb = std::pow(clamp01(-dot(r.d, n)), 0.35);
                    V3 s = planet_surface(n) * (light * limb);
                    s += rgb(120, 150, 220) *
                         (std::pow(1 - clamp01(-dot(r.d, n)), 3) * clamp01(lit + 0.3) * 0.35);
                    // A faint glow from the rings on the night side.
                    s += planet_surface(n) * (0.07 * clamp01(-lit + 0.2) * limb);
                    c = s;
                }
                // The rings, in front of or behind the ball.
                double dn = dot(r.d, kRingN);
                if (std::fabs(dn) > 1e-9) {
                    double tr = dot(kPlanet - r.o, kRingN) / dn;
                    if (tr > 0 && (tp < 0 || tr < tp)) {
                        V3 q = r.o + r.d * tr;
                        double rr = length(q - kPlanet);
                        double dens = ring_density(rr);
                        if (dens > 0) {
                            bool shadow = hit_sphere({q, kSun}, kPlanet, kPlanetR) > 0;
                            double light = (shadow ? 0.04 : 1.0) *
                                           (0.55 + 0.45 * std::fabs(dot(kSun, kRingN)) * 2);
                            c = mix(c, ring_colour(rr) * light, dens * 0.92);
                        }
                    }
                }
                if (tm > 0 && (tp < 0 || tm < tp)) {
                    V3 p = r.o + r.d * tm, n = (p - kMoon) / kMoonR;
                    // Bumped normal from the crater heights.
                    V3 t1 = normalize(cross(n, V3(0, 1, 0.01))), t2 = cross(n, t1);
                    const double e = 0.004;
                    double h0 = moon_height(n, craters);
                    double hx = moon_height(normalize(n + t1 * e), craters),
                           hy = moon_height(normalize(n + t2 * e), craters);
                    V3 bn = normalize(n - t1 * ((hx - h0) / e) * 1.6 - t2 * ((hy - h0) / e) * 1.6);
                    double mare =
                        smoothstep(-0.05, 0.25, fbm3(n.x * 1.8, n.y * 1.8, n.z * 1.8, 4, 83));
                    V3 albedo = mix(rgb(178, 170, 160), rgb(96, 92, 90), mare);
                    double light = std::max(0.0, dot(bn, kSun));
                    // Planetshine keeps the dark side faintly visible.
                    c = albedo * (light * 1.05 + 0.03) +
                        rgb(60, 50, 40) * (0.06 * clamp01(-dot(n, kSun)));
                }
                sum += c;
            }
            img.at(x, y) = sum / 4.0;
        }
    // Stars, kept off the bodies by checking what is there.
    Random rng(31337);
    for (int i = 0; i < 700; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(0, H - 1);
        double b = std::pow(rng.real(), 3);
        Ray r = cam.ray(x + 0.5, y + 0.5);
        if (hit_sphere(r, kPlanet, kPlanetR * 1.02) > 0 || hit_sphere(r, kMoon, kMoonR * 1.03) > 0)
            continue;
        double dn = dot(r.d, kRingN), tr = dot(kPlanet - r.o, kRingN) / dn;
        if (tr > 0 && ring_density(length(r.o + r.d * tr - kPlanet)) > 0.05) continue;
        V3 tint = mix(rgb(255, 220, 190), rgb(190, 210, 255), rng.real());
        img.at(x, y) += tint * (0.25 + 0.9 * b);
        if (b > 0.5) glow(img, x + 0.5, y + 0.5, 3.5, tint, 0.5 * b, 1.5);
    }
    // Glare of the sun just beyond the right edge.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double d = std::hypot(x - 700.0, (y - 150.0) * 1.2);
            img.at(x, y) += rgb(255, 220, 180) * (0.45 * std::exp(-d / 90.0));
        }
    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.8;
    return quantize(img, q);
}

}  // namespace picgen
