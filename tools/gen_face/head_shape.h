// The head as an implicit surface (negative inside), built from smoothly
// blended ellipsoids, plus everything painted on its skin. The mesh builder
// only samples it; the textures are shaded straight from it, so the baked
// lighting, occlusion and the painted features all agree with the geometry.
#pragma once

#include "tools/common/vec.h"

namespace head {

inline constexpr double kEyeX = 2.6;  // eye centres at (+-kEyeX, kEyeY, kEyeZ)
inline constexpr double kEyeY = 2.5;
inline constexpr double kEyeZ = 6.0;
inline constexpr Vec3 kProjectionCentre = {0.0, 2.0, -1.0};

// Eye opening (an almond around each eye centre) for parameter tau in radians:
// tau = 0 is the outer corner, pi the inner one, upper lid for sin(tau) > 0.
struct Point2 {
    double x = 0.0, y = 0.0;
};
Point2 Eye_Opening(int side, double tau, double scale_x, double scale_y);
bool Inside_Eye_Opening(double x, double y, double grow);

// Mouth layout shared by the painted lips and the mesh's lip vertices.
inline constexpr double kMouthY = -4.02;
inline constexpr double kMouthHalfWidth = 2.1;
double Mouth_Line_Y(double x);

double Field(Vec3 p);
Vec3 Normal(Vec3 p);
// Outermost surface point along the ray from kProjectionCentre in direction `dir`.
Vec3 Radial_Hit(Vec3 dir);
// Frontmost surface point seen along -z at (x, y); false if the ray misses.
bool Front_Hit(double x, double y, Vec3& hit);
// Lit, painted colour of the surface point `p` (alpha is always opaque).
Vec3 Shade(Vec3 p);

}  // namespace head
