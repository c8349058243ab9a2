// The face controls move single points. So that a pull moves a brow or a lip
// and not a spike, the surface around each handle is rebuilt as a fan of
// triangles from the handle to the edge of its patch: the points inside are
// left out and the handle carries the whole patch, its texture stretched
// over the fan.
#pragma once

#include <array>

#include "tools/import/head_mesh.h"
#include "tools/import/landmarks.h"

// The shipped face's patches reach about this far from their handles, in
// units of the distance between its eyes (brows farther, lips less).
inline constexpr double kHandleRadiusPerEyeDistance = 0.3;

struct PatchReport {
    std::array<int, kHandleCount> inner{};  // points left out around each handle
};

// Rebuilds the patch of every handle: the points reached from it over edges
// within `radius` that are nearer to it than to any other handle, less a
// ring where two patches would touch. Points keep their numbers (the left-out
// ones are simply no longer used); triangles outside the patches keep their
// order and corners.
PatchReport Handle_Patches_Build(HeadMesh& mesh, const std::array<int, kHandleCount>& handles,
                                 double radius);
