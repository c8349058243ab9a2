// Triangulates points lying on the unit sphere: their convex hull is the
// spherical Delaunay triangulation, with no seam and no poles needing extra care.
#pragma once

#include <array>
#include <vector>

#include "tools/common/vec.h"

// Triangles (indices into `points`) wound counter-clockwise seen from outside.
// Returns an empty list if the points are degenerate (fewer than four, or all
// on one plane).
std::vector<std::array<int, 3>> Sphere_Triangulate(const std::vector<Vec3>& points);
