// Face landmarks from dlib: the frontal face detector and the 68-point shape
// predictor (Debian's libdlib-data ships its model file).
#pragma once

#include <string>

#include "tools/photo/face_map.h"

inline constexpr char kPredictorPath[] = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
inline constexpr char kPredictorPackage[] = "libdlib-data";

// Finds the largest face in `image` and its landmarks (in its pixels);
// `faces` is how many were found. False with the reason in `why` when the
// model file cannot be read or no face is found (then `faces` is 0).
bool Face_Detect(const RgbaPixels& image, const std::string& predictor, FaceLandmarks& points, int& faces,
                 std::string& why);
