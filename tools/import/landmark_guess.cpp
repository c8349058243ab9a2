// Landmark guessing by the generated face's proportions.
#include "tools/import/landmark_guess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// The face's profile: the front-most depth along the middle line, in steps
// of a hundredth of the head's width, from the nose tip downward.
constexpr double kStep = 0.01;
constexpr int kBelowSteps = 45;

struct LipLevels {
    double upper, mouth, lower;  // heights below the nose tip, in head widths
};

// Upper lip, mouth line and lower lip from the profile under the nose: the
// first bump, the hollow after it and the next bump. False when the
// profile shows no such shape (a closed, smooth or coarse mesh).
bool Lip_Levels_Find(const std::vector<Vec3>& local, double width, LipLevels& lips) {
    std::vector<double> depth(kBelowSteps, -std::numeric_limits<double>::infinity());
    for (const Vec3& p : local) {
        const int step = static_cast<int>(std::floor(-p.y / (kStep * width)));
        if (step >= 0 && step < kBelowSteps && std::fabs(p.x) < 0.03 * width) {
            depth[step] = std::max(depth[step], p.z / width);
        }
    }
    for (int i = 1; i < kBelowSteps; ++i) {
        if (!std::isfinite(depth[i])) depth[i] = depth[i - 1];
    }
    if (!std::isfinite(depth[0])) return false;
    std::vector<double> smooth(depth);
    for (int i = 1; i + 1 < kBelowSteps; ++i) smooth[i] = (depth[i - 1] + depth[i] + depth[i + 1]) / 3.0;
    auto peak = [&](int i) { return smooth[i] >= smooth[i - 1] && smooth[i] > smooth[i + 1]; };
    auto pit = [&](int i) { return smooth[i] <= smooth[i - 1] && smooth[i] < smooth[i + 1]; };
    int upper = -1, mouth = -1, lower = -1;
    for (int i = 8; i + 1 < kBelowSteps && lower < 0; ++i) {
        if (upper < 0 && peak(i)) upper = i;
        else if (upper >= 0 && mouth < 0 && pit(i)) mouth = i;
        else if (mouth >= 0 && peak(i)) lower = i;
    }
    // Lips are a few hundredths of a head's width high: a farther bump is the chin.
    if (lower < 0 || lower - upper > 12 || smooth[mouth] > std::min(smooth[upper], smooth[lower]) - 0.004) {
        return false;
    }
    lips = {(upper + 0.5) * kStep, (mouth + 0.5) * kStep, (lower + 0.5) * kStep};
    return true;
}

}  // namespace

bool Landmarks_Guess(const HeadMesh& mesh, const std::optional<Vec3>& front, LandmarkGuess& guess) {
    HeadFrame frame;
    if (!Head_Frame_Find(mesh, front, frame)) {
        return false;
    }
    guess.frame = frame;
    const Vec3 nose = mesh.points[frame.nose];
    // Every point in the head's own axes, measured from the nose tip.
    std::vector<Vec3> local(mesh.points.size());
    for (size_t i = 0; i < mesh.points.size(); ++i) {
        const Vec3 d = mesh.points[i] - nose;
        local[i] = {Dot(d, frame.right), Dot(d, frame.up), Dot(d, frame.forward)};
    }
    // The width across the head near the level of the eyes and nose, so that
    // neck and shoulders below do not count.
    double height_low = std::numeric_limits<double>::infinity(), height_high = -height_low;
    for (const Vec3& p : local) {
        height_low = std::min(height_low, p.y);
        height_high = std::max(height_high, p.y);
    }
    const double band = 0.15 * (height_high - height_low);
    double x_min = std::numeric_limits<double>::infinity(), x_max = -x_min;
    for (const Vec3& p : local) {
        if (std::fabs(p.y) < band) {
            x_min = std::min(x_min, p.x);
            x_max = std::max(x_max, p.x);
        }
    }
    const double width = std::max(x_max - x_min, 1e-12);
    std::array<Spot, kHandleCount> spots = kHandleSpots;
    if (LipLevels lips; Lip_Levels_Find(local, width, lips)) {
        for (int h : {2, 3}) spots[h].up = -lips.mouth;
        for (int h : {4, 5}) spots[h].up = -lips.upper;
        for (int h : {6, 7}) spots[h].up = -lips.lower;
    }
    auto place = [&](const Spot& s) { return Vec3{s.across * width, s.up * width, -s.back * width}; };
    std::vector<bool> taken(mesh.points.size(), false);
    for (int h = 0; h < kHandleCount; ++h) {
        const Vec3 spot = place(spots[h]);
        // The front-most point near the spot as seen from the front; the
        // nearest one when no point lies that close. No two handles share one.
        const double reach = 0.03 * width;
        int best = -1, nearest = -1;
        double best_depth = -std::numeric_limits<double>::infinity();
        double nearest_distance = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < local.size(); ++i) {
            if (taken[i]) continue;
            const Vec3& p = local[i];
            const double across = std::hypot(p.x - spot.x, p.y - spot.y);
            if (across < reach && p.z > best_depth) {
                best_depth = p.z;
                best = static_cast<int>(i);
            }
            const double d = Length(p - spot);
            if (d < nearest_distance) {
                nearest_distance = d;
                nearest = static_cast<int>(i);
            }
        }
        guess.points[h] = best >= 0 ? best : nearest;
        taken[guess.points[h]] = true;
    }
    auto to_model = [&](const Spot& s) {
        const Vec3 l = place(s);
        return nose + frame.right * l.x + frame.up * l.y + frame.forward * l.z;
    };
    guess.eye_left = to_model(kEyeLeftSpot);
    guess.eye_right = to_model(kEyeRightSpot);
    return true;
}
