// Ray tracing basics shared by the rendered scenes: camera, sphere and plane hits, optics.
#pragma once

#include <cmath>

#include "gfx/image.h"

namespace picgen {

struct Ray {
    V3 o, d;
};

// A pinhole camera: screen x right, y down, vertical field of view in degrees.
struct Camera {
    V3 pos, fwd, right, up;
    double scale;
    int w, h;
    Camera(V3 eye, V3 target, double fov_deg, int width, int height, V3 world_up = V3(0, 1, 0))
        : pos(eye), w(width), h(height) {
        fwd = normalize(target - eye);
        right = normalize(cross(world_up, fwd));
        up = cross(fwd, right);
        scale = std::tan(fov_deg * kPi / 360.0);
    }
    // Pixel coordinates may be fractional (sub-samples); square pixels assumed.
    Ray ray(double px, double py) const {
        double sx = (2 * px / w - 1) * scale * w / h, sy = (1 - 2 * py / h) * scale;
        return {pos, normalize(fwd + right * sx + up * sy)};
    }
};

// Nearest t > eps where the ray meets the sphere, or -1.
inline double hit_sphere(const Ray& r, V3 c, double rad, double eps = 1e-6) {
    V3 oc = r.o - c;
    double b = dot(oc, r.d), cc = dot(oc, oc) - rad * rad, disc = b * b - cc;
    if (disc < 0) return -1;
    double s = std::sqrt(disc), t = -b - s;
    if (t > eps) return t;
    t = -b + s;
    return t > eps ? t : -1;
}

// The ray meets the plane y = h.
inline double hit_plane_y(const Ray& r, double h, double eps = 1e-6) {
    if (std::fabs(r.d.y) < 1e-12) return -1;
    double t = (h - r.o.y) / r.d.y;
    return t > eps ? t : -1;
}

inline double schlick(double cosi, double n1, double n2) {
    double r0 = (n1 - n2) / (n1 + n2);
    r0 *= r0;
    double c = 1 - cosi;
    return r0 + (1 - r0) * c * c * c * c * c;
}

// Refracted direction through a surface with normal n (against d), or false at total
// internal reflection.
inline bool refract(V3 d, V3 n, double eta, V3& out) {
    double cosi = -dot(d, n), k = 1 - eta * eta * (1 - cosi * cosi);
    if (k < 0) return false;
    out = normalize(d * eta + n * (eta * cosi - std::sqrt(k)));
    return true;
}

}  // namespace picgen
