// A first guess at the landmarks of a head that faces along +z or -z with +y
// up, for the user to check: the spots of the generated face, measured from
// its nose tip in units of its width, laid onto the head's own nose tip and
// width, each handle taken on the front-most surface at its spot.
#pragma once

#include <array>

#include "tools/common/vec.h"
#include "tools/import/head_mesh.h"
#include "tools/import/landmarks.h"

struct LandmarkGuess {
    std::array<int, kHandleCount> points{};
    Vec3 eye_left, eye_right;
};

// `front` is +1 when the face looks along +z, -1 along -z. False when the
// mesh has no points.
bool Landmarks_Guess(const HeadMesh& mesh, int front, LandmarkGuess& guess);
