// Geometry a head may not have: coordinates that are not numbers, infinite
// or absurdly far out, and triangles without area.
#pragma once

#include <string>

#include "tools/common/vec.h"
#include "tools/import/head_mesh.h"

// The largest coordinate accepted, in the model's own units.
inline constexpr double kCoordinateMax = 1e6;

// What is wrong with a position ("has a coordinate that is not a number"
// and so on), or an empty string when nothing is.
std::string Coordinate_Fault(Vec3 p);
// "(x, y, z)" for messages.
std::string Position_Text(Vec3 p);

// Removes the triangles whose area is zero (two corners on one point, or
// all three on a line) and returns how many went.
size_t Zero_Area_Drop(HeadMesh& mesh);
