// Plane geometry for the photo mapping: affine fits and polygon depth.
#pragma once

#include <span>

#include "tools/photo/face_map.h"

// x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0;
    double d = 0.0, e = 1.0, f = 0.0;
};

FacePoint Affine_Apply(const Affine& map, FacePoint p);

// The least-squares affine map taking `from` onto `to` (same sizes, at
// least three points not on one line); false if there is none.
bool Affine_Fit(std::span<const FacePoint> from, std::span<const FacePoint> to, Affine& map);

// Distance from `p` to the closed polygon's outline: positive inside,
// negative outside.
double Polygon_Depth(std::span<const FacePoint> polygon, FacePoint p);
