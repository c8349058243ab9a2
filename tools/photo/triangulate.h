// Delaunay triangulation of a small point set (Bowyer-Watson), for the
// piecewise-affine warp.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "tools/photo/face_map.h"

// Triangles as indices into `points`, each counter-clockwise in a y-up
// plane. Empty when fewer than three points are given or all are collinear.
std::vector<std::array<int, 3>> Delaunay_Triangulate(std::span<const FacePoint> points);
