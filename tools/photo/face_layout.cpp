// The landmark layout on the shipped face. The eye points follow the eye
// openings' almond (centres at x = +-2.6, y = 2.5, half-width 1, lids 0.49 up
// and 0.42 down), the brow points the painted brows' upper half, the lip
// points the painted lip outline around the mouth line y = -4.02 + 0.12 u^2.
// The mouth corners sit exactly on the corner handles (vertices 38 and 83 at
// x = +-2.12, y = -3.9); the lip handles (10/58 at y = -3.62, 16/63 at
// y = -4.5, x = +-0.8) fall midway across the upper and lower lips and the
// brow handles (42/43 at x = +-2.6, y = 4.95) on the brows.
#include "tools/photo/face_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace face_layout {
namespace {

constexpr FaceLandmarks kLandmarks = {{
    // Jaw, from the photo's left (model +x) round the chin to its right.
    {6.0, 2.2}, {5.95, 0.8}, {5.8, -0.6}, {5.55, -2.0}, {5.2, -3.4}, {4.65, -4.8},
    {3.8, -6.1}, {2.2, -7.4}, {0.0, -8.0}, {-2.2, -7.4}, {-3.8, -6.1}, {-4.65, -4.8},
    {-5.2, -3.4}, {-5.55, -2.0}, {-5.8, -0.6}, {-5.95, 0.8}, {-6.0, 2.2},
    // Brows, outer to inner on the photo's left, inner to outer on its right.
    {3.96, 4.65}, {3.21, 4.97}, {2.49, 5.11}, {1.77, 5.09}, {1.11, 4.93},
    {-1.11, 4.93}, {-1.77, 5.09}, {-2.49, 5.11}, {-3.21, 4.97}, {-3.96, 4.65},
    // Nose ridge down to the tip, then the nose base.
    {0.0, 2.45}, {0.0, 1.3}, {0.0, 0.15}, {0.0, -0.95},
    {1.0, -1.45}, {0.5, -1.62}, {0.0, -1.7}, {-0.5, -1.62}, {-1.0, -1.45},
    // Photo-left eye: outer corner, upper lid, inner corner, lower lid.
    {3.6, 2.56}, {3.1, 2.954}, {2.1, 2.894}, {1.6, 2.44}, {2.1, 2.106}, {3.1, 2.166},
    // Photo-right eye: inner corner, upper lid, outer corner, lower lid.
    {-1.6, 2.44}, {-2.1, 2.894}, {-3.1, 2.954}, {-3.6, 2.56}, {-3.1, 2.166}, {-2.1, 2.106},
    // Outer lips from the photo-left corner over the upper lip and back.
    {2.12, -3.9}, {1.3, -3.35}, {0.42, -3.214}, {0.0, -3.291}, {-0.42, -3.214},
    {-1.3, -3.35}, {-2.12, -3.9}, {-1.3, -4.667}, {-0.6, -4.806}, {0.0, -4.84},
    {0.6, -4.806}, {1.3, -4.667},
    // Inner lips, either side of the mouth line.
    {1.95, -3.92}, {0.8, -3.95}, {0.0, -3.97}, {-0.8, -3.95}, {-1.95, -3.92},
    {-0.8, -4.06}, {0.0, -4.07}, {0.8, -4.06},
}};

constexpr std::array<FacePoint, 21> kBorder = {{
    // Forehead arc along the hairline, so the photo's hair or forehead meets
    // the shipped hair.
    {5.3, 7.6}, {2.9, 8.4}, {0.0, 8.7}, {-2.9, 8.4}, {-5.3, 7.6},
    // A frame just outside the texture.
    {7.3, 10.8}, {3.6, 10.8}, {0.0, 10.8}, {-3.6, 10.8}, {-7.3, 10.8},
    {7.3, 5.4}, {-7.3, 5.4}, {7.3, 0.0}, {-7.3, 0.0}, {7.3, -5.4}, {-7.3, -5.4},
    {7.3, -10.8}, {3.6, -10.8}, {0.0, -10.8}, {-3.6, -10.8}, {-7.3, -10.8},
}};

constexpr std::array<Spot, 4> kSkinSpots = {{
    {{3.4, -0.4}, 0.7}, {{-3.4, -0.4}, 0.7}, {{0.0, 1.0}, 0.25}, {{0.0, -6.6}, 0.6},
}};

// The outline's points are drawn towards this centre.
constexpr FacePoint kCentre = {0.0, -0.5};
constexpr int kJawCount = 17;

std::array<FacePoint, kJawCount + kForeheadCount> Make_Outline() {
    std::array<FacePoint, kJawCount + kForeheadCount> outline{};
    for (int i = 0; i < kJawCount; ++i) outline[i] = kLandmarks[i];
    // The jaw runs from the photo's left to its right; the arc continues back.
    for (int i = 0; i < kForeheadCount; ++i) outline[kJawCount + i] = kBorder[kForeheadCount - 1 - i];
    for (FacePoint& p : outline) {
        const double dx = p.x - kCentre.x, dy = p.y - kCentre.y;
        const double length = std::hypot(dx, dy);
        p = {p.x - dx / length * kInset, p.y - dy / length * kInset};
    }
    return outline;
}

}  // namespace

const FaceLandmarks& Landmarks() { return kLandmarks; }

std::span<const FacePoint> Border() { return kBorder; }

std::span<const FacePoint> Outline() {
    static const auto outline = Make_Outline();
    return outline;
}

std::span<const Spot> Skin_Spots() { return kSkinSpots; }

FacePoint To_Texel(FacePoint p, int width, int height) {
    return {(p.x - kLeft) / (kRight - kLeft) * width, (kTop - p.y) / (kTop - kBottom) * height};
}

FacePoint From_Texel(FacePoint t, int width, int height) {
    return {kLeft + t.x / width * (kRight - kLeft), kTop - t.y / height * (kTop - kBottom)};
}

}  // namespace face_layout
