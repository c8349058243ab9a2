// Landmark guessing by the generated face's proportions.
#include "tools/import/landmark_guess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A spot measured from the nose tip in head widths: across toward the face's
// own right, up, and back from the nose tip.
struct Spot {
    double across, up, back;
};

// In kHandleVertices order: brows, mouth corners, upper lip, lower lip.
constexpr std::array<Spot, kHandleCount> kHandleSpots = {{
    {0.176, 0.406, 0.19}, {-0.176, 0.406, 0.19},
    {0.143, -0.193, 0.218}, {-0.143, -0.193, 0.218},
    {0.054, -0.174, 0.160}, {-0.054, -0.174, 0.160},
    {0.054, -0.233, 0.169}, {-0.054, -0.233, 0.169},
}};
constexpr Spot kEyeLeftSpot{-0.176, 0.240, 0.287};
constexpr Spot kEyeRightSpot{0.176, 0.240, 0.287};

}  // namespace

bool Landmarks_Guess(const HeadMesh& mesh, int front, LandmarkGuess& guess) {
    if (mesh.points.empty()) {
        return false;
    }
    // Across points to the face's own right: forward x up.
    const double across_sign = -front;
    double x_min = std::numeric_limits<double>::infinity(), x_max = -x_min;
    for (const Vec3& p : mesh.points) {
        x_min = std::min(x_min, p.x);
        x_max = std::max(x_max, p.x);
    }
    const double width = std::max(x_max - x_min, 1e-12);
    const double centre = 0.5 * (x_min + x_max);
    // The nose tip: the front-most point near the middle.
    Vec3 nose = mesh.points[0];
    double nose_depth = -std::numeric_limits<double>::infinity();
    for (const Vec3& p : mesh.points) {
        if (std::fabs(p.x - centre) < 0.1 * width && front * p.z > nose_depth) {
            nose_depth = front * p.z;
            nose = p;
        }
    }
    auto place = [&](const Spot& s) {
        return Vec3{nose.x + across_sign * s.across * width, nose.y + s.up * width,
                    nose.z - front * s.back * width};
    };
    for (int h = 0; h < kHandleCount; ++h) {
        const Vec3 spot = place(kHandleSpots[h]);
        // The front-most point near the spot as seen from the front; the
        // nearest one when no point lies that close.
        const double reach = 0.03 * width;
        int best = -1, nearest = 0;
        double best_depth = -std::numeric_limits<double>::infinity();
        double nearest_distance = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < mesh.points.size(); ++i) {
            const Vec3& p = mesh.points[i];
            const double across = std::hypot(p.x - spot.x, p.y - spot.y);
            if (across < reach && front * p.z > best_depth) {
                best_depth = front * p.z;
                best = static_cast<int>(i);
            }
            const double d = Length(p - spot);
            if (d < nearest_distance) {
                nearest_distance = d;
                nearest = static_cast<int>(i);
            }
        }
        guess.points[h] = best >= 0 ? best : nearest;
    }
    guess.eye_left = place(kEyeLeftSpot);
    guess.eye_right = place(kEyeRightSpot);
    return true;
}
