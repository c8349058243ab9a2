// A first guess at the landmarks of a head, for the user to check: the spots
// of the generated face, measured from its nose tip in units of its width,
// laid onto the head's own nose tip, axes and width, each handle taken on
// the front-most surface at its spot.
#pragma once

#include <array>
#include <optional>

#include "tools/common/vec.h"
#include "tools/import/head_frame.h"
#include "tools/import/head_mesh.h"
#include "tools/import/landmarks.h"

struct LandmarkGuess {
    std::array<int, kHandleCount> points{};
    Vec3 eye_left, eye_right;
    HeadFrame frame;
};

// `front`, when given, is the way the face looks; otherwise it is found from
// the shape. False when the mesh is too small to tell.
bool Landmarks_Guess(const HeadMesh& mesh, const std::optional<Vec3>& front, LandmarkGuess& guess);
