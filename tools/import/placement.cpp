// The similarity transform from a head's own space to face space.
#include "tools/import/placement.h"

#include <cstdio>

namespace {

constexpr Vec3 kEyeLeft{-2.6, 2.5, 6.0};
constexpr Vec3 kEyeRight{2.6, 2.5, 6.0};
// The generated face's mouth centre (the mean of its six mouth and lip
// handles) lies 6.5067 below its eye line and 1.5496 nearer the camera
// (toward -z); an imported mouth is put in the same direction.
constexpr Vec3 kMouthDirection{0.0, -6.5066667, -1.5496377};

Vec3 Scale(Vec3 v, double s) { return {v.x * s, v.y * s, v.z * s}; }

// Right-handed frame from the eye axis and the mouth direction; false when
// they are parallel.
bool Frame(Vec3 across, Vec3 down, Vec3 frame[3]) {
    const double across_length = Length(across);
    if (!(across_length > 0.0)) {
        return false;
    }
    frame[0] = Scale(across, 1.0 / across_length);
    const Vec3 off_axis = down - Scale(frame[0], Dot(down, frame[0]));
    const double off_length = Length(off_axis);
    if (!(off_length > 1e-9 * Length(down)) || !(off_length > 0.0)) {
        return false;
    }
    frame[1] = Scale(off_axis, 1.0 / off_length);
    frame[2] = Cross(frame[0], frame[1]);
    return true;
}

double Component(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

}  // namespace

bool Placement_Find(Vec3 eye_left, Vec3 eye_right, Vec3 mouth, Placement& placement,
                    std::string& error) {
    const Vec3 centre = Scale(eye_left + eye_right, 0.5);
    Vec3 source[3], target[3];
    if (!Frame(eye_right - eye_left, mouth - centre, source)) {
        error = "the eye centres coincide or the mouth lies on the line through them";
        return false;
    }
    Frame(kEyeRight - kEyeLeft, kMouthDirection, target);
    placement.scale = Length(kEyeRight - kEyeLeft) / Length(eye_right - eye_left);
    // rotation = sum over k of target[k] * source[k]^T
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += Component(target[k], r) * Component(source[k], c);
            }
            placement.rotation[r][c] = sum;
        }
    }
    placement.source_centre = centre;
    placement.target_centre = Scale(kEyeLeft + kEyeRight, 0.5);
    return true;
}

Vec3 Placement_Apply(const Placement& placement, Vec3 source) {
    const Vec3 d = Scale(source - placement.source_centre, placement.scale);
    const auto& m = placement.rotation;
    return Vec3{m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z,
                m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z} +
           placement.target_centre;
}

std::string Placement_Describe(const Placement& p) {
    const auto& m = p.rotation;
    const Vec3 shift = Placement_Apply(p, Vec3{});
    char text[400];
    std::snprintf(text, sizeof text,
                  "placed: face = %.6g * R * source + (%.6g, %.6g, %.6g), R rows "
                  "[%.6f %.6f %.6f] [%.6f %.6f %.6f] [%.6f %.6f %.6f]",
                  p.scale, shift.x, shift.y, shift.z, m[0][0], m[0][1], m[0][2], m[1][0], m[1][1],
                  m[1][2], m[2][0], m[2][1], m[2][2]);
    return text;
}
