// Where an imported head goes in face space: the program puts the eyes at
// (-2.6, 2.5, 6.0) and (2.6, 2.5, 6.0) and looks at the face from -z, so the
// head is scaled, turned and shifted to put its eye centres there and its
// mouth below them, facing -z as the generated face does.
#pragma once

#include <string>

#include "tools/common/vec.h"

struct Placement {
    double scale = 1.0;
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows
    Vec3 source_centre;  // the eye midpoint in the source
    Vec3 target_centre;  // the eye midpoint in face space
};

// False with a reason when the eyes coincide or the mouth lies on the eye line.
bool Placement_Find(Vec3 eye_left, Vec3 eye_right, Vec3 mouth, Placement& placement,
                    std::string& error);
Vec3 Placement_Apply(const Placement& placement, Vec3 source);
// One line for the user: scale, rotation matrix and shift.
std::string Placement_Describe(const Placement& placement);
