// A wheel-shaped space station over the day-night line of a blue planet: the station is a
// distance field (ring, spokes, hub, mast, solar wings) traced inside its bounding sphere.
#include "gfx/gfx.h"
#include "gfx/rt.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr int W = 640, H = 480;
const V3 kSun = normalize(V3(-1, 0.2, -0.4));
const V3 kEarth(3, -47.5, 34);
constexpr double kEarthR = 42, kAir = 0.9;

// The station's frame: its axis leans towards the viewer.
const V3 kAxis = normalize(V3(0.35, 1, -0.8));
const V3 kU = normalize(cross(kAxis, V3(0, 0, 1)));
const V3 kV = cross(kU, kAxis);
constexpr double kRing = 1.6, kTube = 0.15;

V3 to_local(V3 p) {
    return {dot(p, kU), dot(p, kAxis), dot(p, kV)};
}

double capsule(V3 p, V3 a, V3 b, double r) {
    V3 pa = p - a, ba = b - a;
    double h = clamp01(dot(pa, ba) / dot(ba, ba));
    return length(pa - ba * h) - r;
}
double box(V3 p, V3 half) {
    V3 q(std::fabs(p.x) - half.x, std::fabs(p.y) - half.y, std::fabs(p.z) - half.z);
    V3 o(std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0));
    return length(o) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0);
}
double cylinder_y(V3 p, double r, double y0, double y1) {
    double d1 = hyp(p.x, p.z) - r, d2 = std::max(y0 - p.y, p.y - y1);
    return std::min(std::max(d1, d2), 0.0) + hyp(std::max(d1, 0.0), std::max(d2, 0.0));
}

enum Part { kRingPart, kSpoke, kHub, kMast, kPanel, kDock };

double station(V3 w, Part* part = nullptr) {
    V3 p = to_local(w);
    double best = 1e9;
    auto take = [&](double d, Part k) {
        if (d < best) {
            best = d;
            if (part) *part = k;
        }
    };
    take(hyp(hyp(p.x, p.z) - kRing, p.y) - kTube, kRingPart);
    static const V3 spokes[4] = {
        V3(std::cos(0.4), 0, std::sin(0.4)), V3(-std::sin(0.4), 0, std::cos(0.4)),
        V3(-std::cos(0.4), 0, -std::sin(0.4)), V3(std::sin(0.4), 0, -std::cos(0.4))};
    if (std::fabs(p.y) < best + 0.04)
        for (const V3& dir : spokes) take(capsule(p, dir * 0.3, dir * kRing, 0.035), kSpoke);
    take(cylinder_y(p, 0.32, -0.28, 0.28) - 0.03, kHub);
    take(cylinder_y(p, 0.06, -2.1, 1.3), kMast);
    take(cylinder_y(p, 0.14, 0.3, 0.95) - 0.01, kDock);
    take(length(p - V3(0, 1.0, 0)) - 0.16, kDock);
    // Two pairs of solar wings on the lower mast.
    for (double y : {-1.35, -1.85}) {
        take(box(p - V3(0, y, 0), V3(1.45, 0.2, 0.005)), kPanel);
        take(capsule(p, V3(-1.45, y, 0), V3(1.45, y, 0), 0.018), kMast);
    }
    return best;
}

V3 station_normal(V3 p) {
    const double e = 0.0015;
    return normalize(V3(station(p + V3(e, 0, 0)) - station(p - V3(e, 0, 0)),
                        station(p + V3(0, e, 0)) - station(p - V3(0, e, 0)),
                        station(p + V3(0, 0, e)) - station(p - V3(0, 0, e))));
}

double sun_visible(V3 p) {
    double t = 0.01;
    for (int i = 0; i < 40 && t < 5; ++i) {
        double d = station(p + kSun * t);
        if (d < 0.0008) return 0;
        t += std::max(d, 0.01);
    }
    return 1;
}

V3 shade_station(V3 p, V3 view) {
    Part part = kMast;
    station(p, &part);
    V3 n = station_normal(p);
    V3 lp = to_local(p);
    double lit = std::max(0.0, dot(n, kSun)) * sun_visible(p + n * 0.002);
    // Earthshine from below, blue.
    double earth = clamp01(dot(n, normalize(kEarth - p))) * 0.28;
    V3 albedo(0.8, 0.8, 0.82);
    double spec_k = 0.5, power = 30;
    V3 glow_col;
    switch (part) {
        case kRingPart: {
            double ang = std::atan2(lp.z, lp.x);
            double seg = std::fmod(ang * 24 / kPi + 48, 1.0);
            albedo = seg < 0.06 ? V3(0.45, 0.45, 0.5) : V3(0.86, 0.86, 0.88);
            // A row of windows along the outer wall, lit from inside.
            double outer = hyp(lp.x, lp.z) - kRing;
            if (outer > 0.09 && std::fabs(lp.y) < 0.035 &&
                std::fmod(ang * 96 / kPi + 200, 1.0) < 0.45)
                glow_col = rgb(255, 220, 140);
            break;
        }
        case kHub: {
            // Gold foil blankets, crinkled.
            double cr = noise3(lp.x * 40, lp.y * 40, lp.z * 40, 5);
            albedo = mix(rgb(200, 150, 60), rgb(250, 210, 120), 0.5 + 0.5 * cr);
            spec_k = 0.9;
            power = 18;
            break;
        }
        case kPanel: {
            double cx = std::fmod(std::fabs(lp.x) * 10, 1.0),
                   cz = std::fmod(std::fabs(lp.y + 2.5) * 10 + 0.5, 1.0);
            bool frame = cx < 0.08 || cz < 0.08;
            albedo = frame ? rgb(170, 150, 100) : rgb(20, 34, 90);
            spec_k = frame ? 0.3 : 1.2;
            power = 60;
            break;
        }
        case kDock:
            albedo = rgb(220, 222, 228);
            break;
        default:
            albedo = rgb(150, 152, 160);
            break;
    }
    V3 c =
        albedo * (V3(1, 1, 1) * (lit * 1.05) + V3(0.55, 0.7, 1.0) * earth + V3(0.03, 0.03, 0.04));
    double specular =
        std::pow(std::max(0.0, dot(reflect(view, n), kSun)), power) * (lit > 0 ? 1 : 0);
    return c + V3(1, 0.97, 0.9) * (specular * spec_k) + glow_col;
}

V3 earth_colour(V3 n, V3 view) {
    double land = fbm3(n.x * 14, n.y * 14, n.z * 14, 6, 201) - 0.06;
    double swirl = fbm3(n.x * 12, n.y * 12, n.z * 12, 3, 205);
    double cloud = fbm3(n.x * 30 + swirl * 1.5, n.y * 22, n.z * 30 - swirl * 1.5, 5, 202);
    double lit = dot(n, kSun);
    V3 c;
    if (land > 0.08) {
        double dry = fbm3(n.x * 50, n.y * 50, n.z * 50, 3, 203);
        c = mix(rgb(60, 96, 44), rgb(150, 128, 84), smoothstep(-0.1, 0.3, dry));
        c = mix(c, rgb(90, 80, 60), smoothstep(0.3, 0.5, land));
    } else {
        c = mix(rgb(12, 40, 100), rgb(20, 70, 140), smoothstep(-0.3, 0.08, land));
        // The sun glints on the sea.
        double sp = std::pow(std::max(0.0, dot(reflect(view, n), kSun)), 60);
        c += rgb(255, 240, 210) * (sp * 0.8);
    }
    double cl = smoothstep(0.05, 0.4, cloud);
    c = mix(c, rgb(245, 248, 255), cl * 0.9);
    double day = smoothstep(-0.05, 0.2, lit);
    V3 out = c * (day * (0.2 + 0.8 * clamp01(lit)) + 0.015);
    // Towns on the night side, where there is land and no thick cloud.
    if (land > 0.08 && lit < 0.0) {
        double town =
            smoothstep(0.55, 0.8, noise3(n.x * 900, n.y * 900, n.z * 900, 204) + 0.4 * land);
        out += rgb(255, 190, 90) * (town * (1 - cl) * smoothstep(0.0, -0.1, lit) * 0.7);
    }
    // Air: bluish haze towards the rim.
    double graze = 1 - clamp01(-dot(view, n));
    out = mix(out, rgb(110, 170, 255) * clamp01(lit + 0.25),
              std::pow(graze, 3) * 0.8 * smoothstep(-0.25, 0.1, lit));
    return out;
}

}  // namespace

Picture make_urallomas() {
    Camera cam(V3(0, 0.3, -7.4), V3(0.1, -0.35, 0), 46, W, H);
    Random rng(777);
    Image img = render_adaptive(
        W, H,
        [&](double sx, double sy, int) {
            Ray r = cam.ray(sx, sy);
            V3 c(0.004, 0.004, 0.012);
            // Planet and its glowing rim of air.
            double te = hit_sphere(r, kEarth, kEarthR);
            V3 oc = kEarth - r.o;
            double tc = dot(oc, r.d), miss = std::sqrt(std::max(0.0, dot(oc, oc) - tc * tc));
            if (te > 0) {
                V3 p = r.o + r.d * te;
                c = earth_colour((p - kEarth) / kEarthR, r.d);
            } else if (miss < kEarthR + kAir && tc > 0) {
                double h = (miss - kEarthR) / kAir;
                V3 at = normalize(r.o + r.d * tc - kEarth);
                double lit = smoothstep(-0.3, 0.3, dot(at, kSun));
                c += rgb(90, 160, 255) * (std::pow(1 - h, 3) * lit * 0.9);
            }
            // The station, found by sphere tracing inside its bounding sphere.
            double tb = hit_sphere(r, V3(0, 0, 0), 2.4);
            if (tb > 0) {
                double t = tb, tmax = tb + 5;
                for (int i = 0; i < 140 && t < tmax; ++i) {
                    V3 p = r.o + r.d * t;
                    double d = station(p);
                    if (d < 0.0006) {
                        c = shade_station(p, r.d);
                        break;
                    }
                    t += d;
                }
            }
            return c;
        },
        0.04);
    // Stars only on empty sky.
    for (int i = 0; i < 500; ++i) {
        int x = rng.between(0, W - 1), y = rng.between(0, H - 1);
        double b = std::pow(rng.real(), 2.5);
        if (luma(img.at(x, y)) > 0.03) continue;
        img.at(x, y) += mix(rgb(255, 230, 200), rgb(200, 220, 255), rng.real()) * (0.2 + 0.8 * b);
    }
    Quant q;
    q.dither = Dither::Floyd;
    q.strength = 0.8;
    return quantize(img, q);
}

}  // namespace picgen
