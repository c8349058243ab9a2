// Where the photo's features go on the shipped face. All positions are in
// the face model's x/y plane, which face.png covers by a projection along z
// (x from -7 to 7 left to right, y from 10.5 at the top row to -10.5). The
// model's +x side is the one the viewer sees on the left, so the photo's left
// half lands on the texture's right half: the texture is the photo mirrored.
#pragma once

#include <span>

#include "tools/photo/face_map.h"

namespace face_layout {

// The 68 landmarks (iBUG order) on the shipped face: eye corners and lids on
// the eye openings, brows on the painted brows through the brow handles,
// outer lips on the painted lip outline with the corners on the mouth-corner
// handles, inner lips on the mouth line, jaw just inside the cheek outline.
const FaceLandmarks& Landmarks();

// Extra points outside the landmarks: a forehead arc and a frame around the
// texture, so the triangulation covers every texel.
std::span<const FacePoint> Border();
// How many of Border() belong to the forehead arc (they come first).
inline constexpr int kForeheadCount = 5;

// The face outline, inside which the photo shows fully: the jaw points and
// the forehead arc, drawn in by kInset so the photo's background never shows.
std::span<const FacePoint> Outline();
// Width of the blend from the photo to the shipped skin outside the outline.
inline constexpr double kFeather = 0.9;
inline constexpr double kInset = 0.5;

// Spots of plain skin where the photo's and the shipped face's tones are
// compared.
struct Spot {
    FacePoint centre;
    double radius = 0.0;
};
std::span<const Spot> Skin_Spots();

// The face texture's rectangle in the model plane.
inline constexpr double kLeft = -7.0, kRight = 7.0, kBottom = -10.5, kTop = 10.5;

// Model plane to texel coordinates of a `width` x `height` texture, and back.
FacePoint To_Texel(FacePoint p, int width, int height);
FacePoint From_Texel(FacePoint t, int width, int height);

}  // namespace face_layout
