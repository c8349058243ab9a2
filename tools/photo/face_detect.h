// Face landmarks from dlib: the frontal face detector and the 68-point shape
// predictor (Debian's libdlib-data ships its model file).
#pragma once

#include <memory>
#include <string>

#include "tools/photo/face_map.h"

inline constexpr char kPredictorPath[] = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
inline constexpr char kPredictorPackage[] = "libdlib-data";

class FaceFinder {
public:
    // Starts reading both models on threads of their own: together they take
    // longer than decoding a large photo, which can go on meanwhile.
    explicit FaceFinder(const std::string& predictor);
    ~FaceFinder();
    FaceFinder(const FaceFinder&) = delete;
    FaceFinder& operator=(const FaceFinder&) = delete;

    // Finds the largest face in `image` and its landmarks (in its pixels);
    // `faces` is how many were found. False with the reason in `why` when a
    // model cannot be read, or with `why` empty when no face is found.
    bool Find(const RgbaPixels& image, FaceLandmarks& points, int& faces, std::string& why);

private:
    struct Models;
    std::unique_ptr<Models> models_;
};
