#include "tools/gen_face/head_shape.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace head {
namespace {

constexpr double kOpeningHalfWidth = 1.0;
constexpr double kOpeningUp = 0.49;
constexpr double kOpeningDown = 0.42;
constexpr double kOpeningTilt = 0.06;  // outer corners slightly higher
constexpr double kLidRadius = 1.36;    // skin over the 1.2-unit eyeball

// Bound on the distance to an axis-aligned ellipsoid (exact on the surface).
double Ellipsoid(Vec3 p, Vec3 c, Vec3 r) {
    const Vec3 q = p - c;
    const double k0 = Length({q.x / r.x, q.y / r.y, q.z / r.z});
    const double k1 = Length({q.x / (r.x * r.x), q.y / (r.y * r.y), q.z / (r.z * r.z)});
    return k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -std::min({r.x, r.y, r.z});
}

double Sphere(Vec3 p, Vec3 c, double r) { return Length(p - c) - r; }

// Capsule whose radius runs from ra at a to rb at b.
double Cone_Capsule(Vec3 p, Vec3 a, Vec3 b, double ra, double rb) {
    const Vec3 ab = b - a;
    const double t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
    return Length(p - (a + ab * t)) - (ra + (rb - ra) * t);
}

double Smooth_Min(double a, double b, double k) {
    const double h = std::max(k - std::fabs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}
double Smooth_Max(double a, double b, double k) { return -Smooth_Min(-a, -b, k); }

// A left/right pair of ellipsoids centred at (+-c.x, c.y, c.z). Features that
// reach the midline need both halves blended: mirroring with |x| would leave
// a crease down the middle of the face.
double Ellipsoid_Pair(Vec3 p, Vec3 c, Vec3 r, double k) {
    return Smooth_Min(Ellipsoid(p, c, r), Ellipsoid(p, {-c.x, c.y, c.z}, r), k);
}

// Height of the hairline around the head, by the angle from the front.
double Hairline_Y(Vec3 p) {
    const double a = std::fabs(std::atan2(p.x, p.z + 1.2));
    static constexpr std::array<std::array<double, 2>, 7> kTable = {{
        {0.0, 8.7}, {0.55, 8.4}, {0.95, 7.6}, {1.28, 4.2}, {1.52, 4.5}, {2.2, 0.4}, {kPi, -1.6},
    }};
    for (size_t i = 1; i < kTable.size(); ++i)
        if (a <= kTable[i][0]) {
            const double t = Smoothstep(kTable[i - 1][0], kTable[i][0], a);
            return kTable[i - 1][1] + (kTable[i][1] - kTable[i - 1][1]) * t;
        }
    return kTable.back()[1];
}

double Skull(Vec3 p) {
    // The forehead narrows towards the front, the jaw towards the chin.
    Vec3 c = p;
    c.x /= 1.0 - 0.07 * Smoothstep(-2.0, 8.0, p.z);
    const double cranium = Ellipsoid(c, {0.0, 4.2, -1.2}, {6.9, 8.0, 8.7});
    Vec3 j = p;
    j.x /= 0.8 + 0.2 * Smoothstep(-9.0, -0.5, p.y);
    const double jaw = Ellipsoid(j, {0.0, -2.4, 1.2}, {5.7, 6.1, 5.9}) * 0.8;
    double d = Smooth_Min(cranium, jaw, 2.6);

    const Vec3 neck_axis = {p.x, 0.0, p.z + 1.8};
    const double neck = std::max(Length(neck_axis) - 3.5, -(p.y + 17.0));
    d = Smooth_Min(d, std::max(neck, p.y + 2.0), 2.4);

    const double cheekbone = Ellipsoid_Pair(p, {3.7, 0.5, 4.4}, {2.2, 1.5, 2.1}, 0.3);
    d = Smooth_Min(d, cheekbone, 1.6);
    const double brow = Ellipsoid_Pair(p, {2.45, 4.4, 6.3}, {2.0, 0.8, 1.4}, 0.6);
    d = Smooth_Min(d, brow, 1.1);
    const double ear = Ellipsoid({std::fabs(p.x), p.y, p.z}, {6.75, 1.7, -1.1}, {0.6, 2.1, 1.3});
    d = Smooth_Min(d, ear, 0.6);
    return d;
}

double Eyes(Vec3 p, double d) {
    Vec3 m = p;
    m.x = std::fabs(m.x);
    const double socket = Ellipsoid_Pair(p, {kEyeX, kEyeY + 0.1, kEyeZ + 1.4}, {1.9, 1.45, 1.2}, 0.3);
    d = Smooth_Max(d, -socket, 0.7);
    return Smooth_Min(d, Sphere(m, {kEyeX, kEyeY, kEyeZ}, kLidRadius), 0.45);
}

double Nose(Vec3 p) {
    Vec3 n = p;
    n.x *= 1.3;  // a narrow bridge
    double d = Cone_Capsule(n, {0.0, 3.6, 6.9}, {0.0, -0.5, 9.5}, 0.5, 0.7);
    d = Smooth_Min(d, Ellipsoid(p, {0.0, -0.85, 9.45}, {0.8, 0.72, 0.8}), 0.4);
    d = Smooth_Min(d, Ellipsoid_Pair(p, {0.72, -1.2, 8.35}, {0.5, 0.45, 0.6}, 0.4), 0.8);
    return d;
}

double Mouth(Vec3 p, double d) {
    const double muzzle = Ellipsoid(p, {0.0, -3.7, 4.9}, {2.9, 2.3, 2.75});
    d = Smooth_Min(d, muzzle, 1.2);
    const double upper = Ellipsoid(p, {0.0, -3.58, 7.4}, {1.8, 0.45, 0.52});
    const double lower = Ellipsoid(p, {0.0, -4.45, 7.3}, {1.6, 0.47, 0.52});
    d = Smooth_Min(d, Smooth_Min(upper, lower, 0.2), 0.3);
    const double crease = Ellipsoid(p, {0.0, kMouthY, 8.15}, {2.05, 0.06, 0.9});
    d = Smooth_Max(d, -crease, 0.08);
    const double chin = Ellipsoid(p, {0.0, -6.95, 5.5}, {2.0, 1.4, 1.5});
    return Smooth_Min(d, chin, 1.2);
}

double Hair(Vec3 p, double d) {
    const double shell = Ellipsoid(p, {0.0, 4.35, -1.3}, {7.45, 8.6, 9.25});
    const double hair = Smooth_Max(shell, (Hairline_Y(p) - p.y) * 0.7, 0.5);
    return Smooth_Min(d, hair, 0.4);
}

double Eye_Radius_At(double x, double y, int side) {
    const double u = (side * x - kEyeX) / kOpeningHalfWidth;
    const double dy = y - kEyeY - kOpeningTilt * u;
    const double v = dy / (dy > 0.0 ? kOpeningUp : kOpeningDown);
    return std::sqrt(u * u + v * v);
}

// 0 at an eye centre, 1 on the opening's edge, growing outwards.
double Eye_Radius(double x, double y) {
    return std::min(Eye_Radius_At(x, y, 1), Eye_Radius_At(x, y, -1));
}

double Soft_Shadow(Vec3 p, Vec3 light) {
    double result = 1.0;
    double t = 0.08;
    for (int i = 0; i < 48 && t < 18.0; ++i) {
        const double h = Field(p + light * t);
        if (h < 0.001) return 0.0;
        result = std::min(result, 6.0 * h / t);
        t += std::clamp(h, 0.05, 0.8);
    }
    return Clamp01(result);
}

double Occlusion(Vec3 p, Vec3 n) {
    double occlusion = 0.0;
    double weight = 1.0;
    for (int i = 1; i <= 5; ++i) {
        const double h = 0.22 * i;
        occlusion += (h - Field(p + n * h)) * weight;
        weight *= 0.7;
    }
    return Clamp01(1.0 - 0.65 * occlusion);
}

// Blends `paint` over `base` with coverage `a`.
Vec3 Over(Vec3 base, Vec3 paint, double a) { return Lerp(base, paint, Clamp01(a)); }

Vec3 Albedo(Vec3 p, Vec3 n) {
    const Vec3 skin_light = {0.90, 0.71, 0.58};
    const Vec3 skin_dark = {0.82, 0.60, 0.49};
    Vec3 c = Lerp(skin_light, skin_dark, Fractal_Noise(p * 1.7, 3u, 3));
    Vec3 m = p;
    m.x = std::fabs(m.x);

    // Warmth on the cheeks, nose tip and ears.
    const double cheek = std::exp(-Dot(m - Vec3{3.4, -0.3, 5.5}, m - Vec3{3.4, -0.3, 5.5}) / 2.2);
    const double nose_tip = std::exp(-Dot(p - Vec3{0.0, -0.8, 10.0}, p - Vec3{0.0, -0.8, 10.0}) / 0.5);
    const double ear = std::exp(-Dot(m - Vec3{6.9, 1.7, -1.1}, m - Vec3{6.9, 1.7, -1.1}) / 3.0);
    c = Over(c, {0.86, 0.50, 0.45}, 0.32 * cheek + 0.25 * nose_tip + 0.25 * ear);

    const bool front = p.z > 5.0;
    if (front) {
        // Lips: upper and lower shapes around the mouth line, corners tapering.
        const double u = std::fabs(p.x) / kMouthHalfWidth;
        const double line = Mouth_Line_Y(p.x);
        const double span = std::sqrt(Clamp01(1.0 - u * u));
        const double bow = 0.09 * std::exp(-std::pow((std::fabs(p.x) - 0.42) / 0.28, 2.0));
        const double top = line + 0.1 + (0.62 * std::pow(span, 0.7) + bow) ;
        const double bottom = line - 0.1 - 0.72 * std::pow(span, 0.8);
        const double lip = Smoothstep(-0.07, 0.05, top - p.y) * Smoothstep(-0.07, 0.05, p.y - bottom) *
                           Smoothstep(1.04, 0.9, u);
        const Vec3 lip_colour = p.y > line ? Vec3{0.68, 0.38, 0.37} : Vec3{0.74, 0.44, 0.42};
        c = Over(c, lip_colour, 0.8 * lip);
        const double gap = Smoothstep(0.085, 0.03, std::fabs(p.y - line)) * Smoothstep(1.04, 0.95, u);
        c = Over(c, {0.22, 0.06, 0.07}, gap);

        // Brows: arched bands of short hairs, thicker at the inner end.
        const double along = (m.x - 1.05) / 3.0;  // 0 inner end, 1 outer
        if (along > -0.1 && along < 1.1) {
            const double centre = 4.62 + 0.42 * (1.0 - std::pow((along - 0.45) / 0.55, 2.0)) - 0.1 * along;
            const double half = 0.3 - 0.14 * along;
            const double band = Smoothstep(half + 0.06, half - 0.04, std::fabs(p.y - centre)) *
                                Smoothstep(-0.1, 0.05, along) * Smoothstep(1.1, 0.9, along);
            const double hairs = Value_Noise({m.x * 9.0, (p.y - 0.5 * m.x) * 2.2, 0.0}, 7u);
            c = Over(c, {0.17, 0.10, 0.07}, band * (0.7 + 0.3 * hairs));
        }

        // Eyes: dark inside the opening (seen only through the socket lining),
        // lashes along the edge, heavier on the upper lid, and a lid crease.
        const double r = Eye_Radius(p.x, p.y);
        const bool upper = p.y > kEyeY;
        c = Over(c, {0.10, 0.05, 0.05}, Smoothstep(1.02, 0.96, r));
        const double lash = upper ? Smoothstep(1.3, 1.08, r) : Smoothstep(1.12, 1.02, r) * 0.6;
        c = Over(c, {0.09, 0.06, 0.05}, lash * Smoothstep(0.96, 1.0, r));
        if (upper) c = Over(c, {0.55, 0.38, 0.33}, 0.45 * Smoothstep(0.12, 0.0, std::fabs(r - 1.65)));

        // Nostrils on the underside of the nose.
        const Vec3 d = m - Vec3{0.36, -1.62, 8.7};
        const double nostril = std::exp(-(d.x * d.x / 0.03 + d.y * d.y / 0.02 + d.z * d.z / 0.06));
        c = Over(c, {0.30, 0.14, 0.12}, 0.9 * nostril * Smoothstep(0.0, -0.6, n.y));
    }

    // Hair: strands running down from the crown, darker at the roots.
    const double hairline = Hairline_Y(p);
    const double hair = Smoothstep(hairline - 0.15, hairline + 0.2, p.y);
    if (hair > 0.0) {
        const double angle = std::atan2(p.x, p.z + 1.2);
        const double strands = Fractal_Noise({angle * 22.0, p.y * 0.6, 0.0}, 19u, 4);
        const Vec3 hair_colour = Lerp({0.12, 0.07, 0.04}, {0.36, 0.23, 0.13}, strands);
        c = Over(c, hair_colour, hair);
    }
    return c;
}

}  // namespace

Point2 Eye_Opening(int side, double tau, double scale_x, double scale_y) {
    const double s = std::sin(tau);
    const double u = std::cos(tau) * scale_x;
    const double x = side * (kEyeX + u * kOpeningHalfWidth);
    const double y = kEyeY + kOpeningTilt * u + s * (s > 0.0 ? kOpeningUp : kOpeningDown) * scale_y;
    return {x, y};
}

bool Inside_Eye_Opening(double x, double y, double grow) { return Eye_Radius(x, y) < grow; }

double Mouth_Line_Y(double x) {
    const double u = x / kMouthHalfWidth;
    return kMouthY + 0.12 * u * u;
}

double Field(Vec3 p) {
    double d = Skull(p);
    d = Eyes(p, d);
    d = Smooth_Min(d, Nose(p), 0.7);
    d = Mouth(p, d);
    return Hair(p, d);
}

Vec3 Normal(Vec3 p) {
    constexpr double e = 0.01;
    return Normalize({Field(p + Vec3{e, 0, 0}) - Field(p - Vec3{e, 0, 0}),
                      Field(p + Vec3{0, e, 0}) - Field(p - Vec3{0, e, 0}),
                      Field(p + Vec3{0, 0, e}) - Field(p - Vec3{0, 0, e})});
}

namespace {

// Marches from `from` along `dir` (from outside) to the first crossing and
// refines it by bisection; false if nothing is hit within `length`.
bool March(Vec3 from, Vec3 dir, double length, Vec3& hit) {
    double t = 0.0;
    double previous = Field(from);
    while (t < length) {
        const double step = std::max(0.02, 0.7 * previous);
        const double next_t = t + step;
        const double value = Field(from + dir * next_t);
        if (value < 0.0) {
            double lo = t, hi = next_t;
            for (int i = 0; i < 40; ++i) {
                const double mid = 0.5 * (lo + hi);
                (Field(from + dir * mid) < 0.0 ? hi : lo) = mid;
            }
            hit = from + dir * (0.5 * (lo + hi));
            return true;
        }
        t = next_t;
        previous = value;
    }
    return false;
}

}  // namespace

Vec3 Radial_Hit(Vec3 dir) {
    constexpr double kOutside = 30.0;
    Vec3 hit = kProjectionCentre;
    const Vec3 d = Normalize(dir);
    March(kProjectionCentre + d * kOutside, d * -1.0, kOutside, hit);
    return hit;
}

bool Front_Hit(double x, double y, Vec3& hit) { return March({x, y, 25.0}, {0.0, 0.0, -1.0}, 40.0, hit); }

Vec3 Shade(Vec3 p) {
    const Vec3 n = Normal(p);
    // Key light from above on the viewer's left (model +x), a little fill from below.
    const Vec3 light = Normalize({0.5, 0.6, 0.75});
    const double occlusion = Occlusion(p, n);
    const double wrap = Clamp01((Dot(n, light) + 0.35) / 1.35);
    const double shadow = Soft_Shadow(p + n * 0.02, light);
    const double fill = 0.5 + 0.5 * n.z;
    const Vec3 albedo = Albedo(p, n);
    const double lit = occlusion * (0.26 + 0.16 * fill) + 0.78 * wrap * (0.35 + 0.65 * shadow) * std::sqrt(occlusion);
    Vec3 c = albedo * lit;
    const Vec3 half = Normalize(light + Vec3{0.0, 0.0, 1.0});
    const double sheen = std::pow(Clamp01(Dot(n, half)), 24.0) * shadow * 0.12;
    c = c + Vec3{sheen, sheen, sheen};
    // The neck fades into the black background instead of ending in a cut.
    return c * Smoothstep(-14.5, -10.0, p.y);
}

}  // namespace head
