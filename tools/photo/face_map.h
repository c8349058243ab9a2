// Maps a frontal photo onto the toy's face: the photo's 68 facial landmarks
// (iBUG order, photo pixels) are matched to where the same landmarks lie on
// the shipped face's texture, and the photo is warped piecewise-affinely
// over a triangulation of those points plus a border. The result replaces
// the face texture; the head texture and the rest of the face texture take
// the photo's skin tone, and the eye texture's irises the photo's eye colour.
//
// Plain C++ with no file, window or library calls, so the desktop tool and
// the page run the same code. Images are 8-bit RGBA, rows from the top.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kFaceLandmarkCount = 68;
// Eye centres closer than this (photo pixels) give too blurred a face.
inline constexpr double kFaceMinEyeDistance = 40.0;

struct FacePoint {
    double x = 0.0;
    double y = 0.0;
};
using FaceLandmarks = std::array<FacePoint, kFaceLandmarkCount>;

// The hand-given points of a photo the detector misses, in photo pixels.
// Left and right are as seen in the photo (the person's right eye is on the
// photo's left).
struct FaceFivePoints {
    FacePoint eye_left;
    FacePoint eye_right;
    FacePoint nose_tip;
    FacePoint mouth_left;
    FacePoint mouth_right;
};

// A borrowed image: `pixels` holds width * height * 4 bytes.
struct RgbaView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// A triangle of the face model drawn with the head texture, facing the
// camera or in front of the eyes (the sides of the nose, the jaw's underside,
// the temples, the skin round the brows and lips): its
// corners in head-texture texels and in the model's x/y plane. The photo is
// painted onto these too, or their texture would show the shipped skin.
struct HeadTriangle {
    std::array<FacePoint, 3> texel;
    std::array<FacePoint, 3> plane;
};

// Those head-textured triangles, from the text of the
// shipped data/models/face.dat, for a head texture of `width` x `height`.
bool Face_Model_Head_Triangles(std::string_view face_dat, int width, int height,
                               std::vector<HeadTriangle>& triangles, std::string& why);

// The shipped textures the new ones start from: data/textures/face.png,
// head.png and eye.png, and the head triangles of data/models/face.dat.
struct ShippedTextures {
    RgbaView face;
    RgbaView head;
    RgbaView eye;
    std::span<const HeadTriangle> head_triangles;
};

// New textures, each the size of its shipped one, and the colours measured
// on the photo.
struct FaceMapResult {
    RgbaPixels face;
    RgbaPixels head;
    RgbaPixels eye;
    std::array<uint8_t, 3> skin{};
    std::array<uint8_t, 3> iris{};
};

// Where the 68 landmarks lie on the shipped face texture, in texels of a
// texture `width` x `height` (the layout scales with the texture).
FaceLandmarks Face_Texture_Landmarks(int width, int height);

// The mean of the six points around each eye, as seen in the photo.
FacePoint Face_Eye_Centre(const FaceLandmarks& points, bool photo_left);

// False, with the reason in `why`, when the landmarks describe a face too
// small (eye centres closer than kFaceMinEyeDistance) or turned too far from
// the front to map.
bool Face_Pose_Check(const FaceLandmarks& points, std::string& why);

// A full landmark set from the five hand-given points: the shipped layout
// fitted to them by least squares (an affine map), then each eye, the nose
// and the mouth moved onto its given point.
bool Face_Landmarks_From_Five(const FaceFivePoints& five, FaceLandmarks& points, std::string& why);

// The mapping itself. False, with the reason in `why`, on inconsistent
// input (empty or mismatched images, landmarks off the photo).
bool Face_Map(const RgbaView& photo, const FaceLandmarks& points, const ShippedTextures& shipped,
              FaceMapResult& result, std::string& why);
