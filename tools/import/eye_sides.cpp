#include "tools/import/eye_sides.h"

namespace {

// The handles must stand at least this share of the eye distance in front
// of the eye centres for the forward direction to count; real heads and the
// shipped face show about a quarter.
constexpr double kForwardShare = 0.02;

}  // namespace

bool Eye_Sides_Check(const std::string& path, const HeadMesh& mesh,
                     const std::array<int, kHandleCount>& handles, const Landmarks& landmarks,
                     std::string& error) {
    // kHandleVertices order: two brows, then the six mouth and lip handles.
    const Vec3 brows = (mesh.points[handles[0]] + mesh.points[handles[1]]) * 0.5;
    Vec3 mouth, surface;
    for (int h = 0; h < kHandleCount; ++h) {
        surface = surface + mesh.points[handles[h]] * (1.0 / kHandleCount);
        if (h >= 2) {
            mouth = mouth + mesh.points[handles[h]] * (1.0 / (kHandleCount - 2));
        }
    }
    const Vec3 across = landmarks.eye_left - landmarks.eye_right;
    const Vec3 up = Normalize(brows - mouth);
    const Vec3 ahead = surface - (landmarks.eye_left + landmarks.eye_right) * 0.5;
    const Vec3 forward = ahead - up * Dot(ahead, up);
    if (!(Length(brows - mouth) > 0.0) || !(Length(forward) > kForwardShare * Length(across))) {
        return true;
    }
    if (Dot(across, Cross(up, forward)) < 0.0) {
        error = path + ": eye_left lies on the head's right and eye_right on its left (the head's "
                       "own sides, brows up and face forward); swap the two lines";
        return false;
    }
    return true;
}
