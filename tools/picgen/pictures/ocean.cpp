// Open ocean under a stormy sky: the sea is a height field of sharpened swells and chop,
// ray marched from just above the surface; the water reflects the sky by Fresnel's law,
// glows green through the thin crests, carries foam and throws back the low sun. The sky
// has torn storm clouds with bright edges and rays fanning from the sun behind them.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "pictures/pictures.h"

namespace picgen {
namespace {

constexpr uint32_t kSeed = 33, kChopSeed = 17;

// The sea surface: swells and chop summed on a 512 m tile (every wave fits the tile a whole
// number of times), tabulated with mipmaps so distant water is smoothed, not aliased.
class Sea {
  public:
    static constexpr int N = 1024;
    static constexpr double L = 512;

    Sea() {
        Random rng(8);
        struct Wave {
            double kx, kz, amp, phase;
            bool sharp;
        };
        std::vector<Wave> waves;
        double wl = 110;
        for (int i = 0; i < 11; ++i) {
            // The swell comes one way, chop from all.
            double a = 0.5 + (rng.real() - 0.5) * (i < 3 ? 0.7 : 2.2);
            double m = std::round(L / wl * std::cos(a)), n = std::round(L / wl * std::sin(a));
            waves.push_back({2 * kPi * m / L, 2 * kPi * n / L, wl * (i < 3 ? 0.02 : 0.013),
                             rng.real() * 2 * kPi, i < 6});
            wl *= 0.68;
        }
        levels_.emplace_back(N, N);
        Field& f = levels_[0];
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                double x = i * L / N, z = j * L / N, hgt = 0;
                for (const Wave& w : waves) {
                    double s = 0.5 + 0.5 * std::sin(x * w.kx + z * w.kz + w.phase);
                    // Squared: sharp crests over wide troughs.
                    hgt += w.sharp ? w.amp * (2 * s * s - 0.67) : w.amp * (2 * s - 1);
                }
                // Chop: noise of 2, 1 and 0.5 m cells, periodic over the tile.
                hgt += 0.27 * noise2(x / 2, z / 2, kChopSeed, 256) +
                       0.13 * noise2(x, z, kChopSeed, 512) +
                       0.06 * noise2(x * 2, z * 2, kChopSeed, 1024);
                f.at(i, j) = hgt;
            }
        for (int k = 1; k < 7; ++k) {
            const Field& a = levels_[size_t(k - 1)];
            Field b(a.w / 2, a.h / 2);
            for (int j = 0; j < b.h; ++j)
                for (int i = 0; i < b.w; ++i)
                    b.at(i, j) = (a.at(2 * i, 2 * j) + a.at(2 * i + 1, 2 * j) +
                                  a.at(2 * i, 2 * j + 1) + a.at(2 * i + 1, 2 * j + 1)) /
                                 4;
            levels_.push_back(b);
        }
    }
    // Height at (x, z), smoothed over about `blur` metres.
    double height(double x, double z, double blur) const {
        double lv =
            std::clamp(std::log2(std::max(1e-6, blur / (L / N))), 0.0, double(levels_.size() - 1));
        int l0 = int(lv);
        int l1 = std::min(l0 + 1, int(levels_.size()) - 1);
        double a = sample(l0, x, z);
        if (l1 == l0 || lv - l0 < 0.01) return a;
        return a + (sample(l1, x, z) - a) * (lv - l0);
    }
    void range(double& lo, double& hi) const {
        lo = *std::min_element(levels_[0].v.begin(), levels_[0].v.end()) - 0.2;
        hi = *std::max_element(levels_[0].v.begin(), levels_[0].v.end()) + 0.2;
    }

  private:
    double sample(int level, double x, double z) const {
        const Field& f = levels_[size_t(level)];
        double cell = L / f.w;
        return f.sample_wrap(x / cell - 0.5, z / cell - 0.5);
    }
    std::vector<Field> levels_;
};

const V3 sun = normalize({0.22, 0.085, 1.0});

// The sky in a direction: gradient, storm clouds on a layer high above, the sun's glow and
// the rays it throws between the clouds.
V3 sky(V3 d, int octaves) {
    double e = std::max(0.0, d.y);
    V3 c = ramp({{0.0, rgb(196, 180, 160)},
                 {0.06, rgb(150, 150, 160)},
                 {0.25, rgb(82, 94, 120)},
                 {0.6, rgb(40, 48, 70)}},
                e);
    double cs = std::max(0.0, dot(d, sun));
    c += rgb(255, 200, 120) * (std::pow(cs, 60) * 0.9 + std::pow(cs, 8) * 0.25);
    // Rays: brightness varying with the angle around the sun.
    double ang = std::atan2(d.y - sun.y, d.x - sun.x);
    double rays = 0.5 + 0.5 * fbm2(ang * 6, 3.7, 3, kSeed);
    c += rgb(255, 210, 150) * (std::pow(cs, 6) * smoothstep(0.4, 0.85, rays) * 0.22);
    if (d.y > 0.005) {
        double px = d.x / d.y * 3, pz = d.z / d.y * 3;  // on the cloud layer
        auto dens = [&](double x, double z) {
            double v = fbm2(x * 0.09, z * 0.06, octaves, kSeed) + 0.25;
            return smoothstep(0.0, 0.6, v);
        };
        double cd = dens(px, pz);
        // Silver lining: thinner toward the sun means lit edges.
        double towards =
            dens(px + (sun.x / sun.y * 3 - px) * 0.03, pz + (sun.z / sun.y * 3 - pz) * 0.03);
        double edge = clamp01((cd - towards) * 3 + 0.2);
        double near_sun = std::pow(cs, 4);
        V3 dark = mix(rgb(38, 40, 52), rgb(90, 86, 92), std::exp(-e * 6));
        V3 lit = mix(rgb(150, 150, 160), rgb(255, 226, 170), near_sun);
        V3 cloud = mix(dark, lit, edge * (0.3 + 0.7 * near_sun) + 0.1);
        double fadeh = smoothstep(0.005, 0.06, d.y);
        c = mix(c, cloud, cd * fadeh);
    }
    return c;
}

}  // namespace

Picture make_ocean() {
    const int w = 640, h = 480;
    Sea sea;
    Image img(w, h);
    const double f = 502, cx = w / 2.0, cy = h / 2.0;
    const double pitch = 0.09;
    const V3 eye = {0, 11.0, 0};
    double bottom, top;
    sea.range(bottom, top);
    // The sky as the water sees it, tabulated by azimuth and elevation.
    const int tw = 480, th = 160;
    const double az_range = 1.4, el_range = 1.0;
    Image env(tw, th);
    for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i) {
            double az = (i + 0.5) / tw * 2 * az_range - az_range, el = (j + 0.5) / th * el_range;
            env.at(i, j) =
                sky({std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)}, 4);
        }
    auto reflected_sky = [&](V3 r) {
        double az = std::atan2(r.x, r.z), el = std::asin(std::clamp(r.y, 0.0, 1.0));
        return env.sample((az + az_range) / (2 * az_range) * tw - 0.5, el / el_range * th - 0.5);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sx = (x + 0.5 - cx) / f, sy = (cy - y - 0.5) / f;
            V3 d = normalize({sx, sy * std::cos(pitch) - std::sin(pitch),
                              sy * std::sin(pitch) + std::cos(pitch)});
            if (d.y >= -0.003) {
                img.at(x, y) = sky(d, 6);
                continue;
            }
            // March to the surface: from where the ray enters the wave band, in steps that
            // grow with distance, then bisect.
            // Beyond a few hundred metres the surface is taken as flat (only its normals
            // still wave): occlusion there is below a pixel.
            double t = std::max(0.0, (eye.y - top) / -d.y), tmax = (eye.y - bottom) / -d.y;
            double pixel = 1.0 / f;  // one pixel's angle
            double prev_t = t, hit = -1;
            if (t > 400) hit = eye.y / -d.y;
            while (hit < 0 && t < tmax) {
                double blur = t * pixel * 3;
                V3 p = eye + d * t;
                if (p.y < sea.height(p.x, p.z, blur)) {
                    double a = prev_t, b = t;
                    for (int k = 0; k < 6; ++k) {
                        double m = (a + b) / 2;
                        V3 q = eye + d * m;
                        if (q.y < sea.height(q.x, q.z, blur))
                            b = m;
                        else
                            a = m;
                    }
                    hit = (a + b) / 2;
                    break;
                }
                prev_t = t;
                t += std::max(0.1, t * 0.03);
            }
            if (hit < 0) hit = tmax;
            double px = eye.x + d.x * hit, pz = eye.z + d.z * hit;
            double blur = hit * pixel * 3;
            double eps = std::max(Sea::L / Sea::N, blur * 0.5);
            double hc = sea.height(px, pz, blur);
            double hx = sea.height(px + eps, pz, blur), hz = sea.height(px, pz + eps, blur);
            // Fine chop only as normal detail, fading with distance.
            double chop = clamp01(1.5 - hit / 60) * 0.12;
            double n0 = noise2(px * 1.3, pz * 1.3, kSeed);
            double cxn = 0.6 * (n0 - noise2((px + 0.2) * 1.3, pz * 1.3, kSeed)) * chop * 5;
            double czn = 0.6 * (n0 - noise2(px * 1.3, (pz + 0.2) * 1.3, kSeed)) * chop * 5;
            V3 nn = normalize({-(hx - hc) / eps + cxn, 1, -(hz - hc) / eps + czn});
            V3 r = reflect(d, nn);
            if (r.y < 0.01) r.y = 0.01;
            double cosi = std::max(0.0, -dot(d, nn));
            double fres = 0.02 + 0.98 * std::pow(1 - cosi, 5);
            V3 refl = reflected_sky(normalize(r));
            // The body of the water, lighter and greener where the crests stand thin
            // against the light.
            double crest = clamp01((hc - bottom) / (top - bottom));
            double back = std::pow(
                std::max(0.0, dot(normalize({d.x, 0, d.z}), normalize({sun.x, 0, sun.z}))), 2);
            V3 body = mix(rgb(6, 24, 40), rgb(20, 110, 100), crest * crest * (0.4 + 0.6 * back));
            V3 c = mix(body, refl * 0.85, fres);
            // The sun's highlight.
            double specular = std::pow(std::max(0.0, dot(normalize(r), sun)), 300);
            c += rgb(255, 230, 180) * (specular * 6);
            // Foam on the highest crests and in streaks down their backs.
            double foam = smoothstep(0.52, 0.72, crest) *
                          smoothstep(0.1, 0.6, fbm2(px * 0.4, pz * 0.4, 4, kSeed) + 0.15);
            foam *= clamp01(1.6 - hit / 250);
            c = mix(c, rgb(210, 215, 220) * (0.7 + 0.3 * fres), foam * 0.8);
            // Haze over the far water.
            double haze = 1 - std::exp(-hit / 900);
            c = mix(c, rgb(150, 148, 150), haze * 0.7);
            img.at(x, y) = c;
        }
    Quant q;
    q.detail = 0.3;
    return quantize(img, q);
}

}  // namespace picgen
