/*
 * Wraps the C++ photo mapping for callers that pass only raw pointers. Each entry point rejects
 * null inputs, turns flat float arrays into FaceLandmarks or FaceFivePoints, calls the matching
 * C++ function, and copies the results and any failure message into the caller's buffers.
 * zerbavin_face_map parses the face model text into head triangles before mapping, so a bad model
 * is reported before any image is read. Output buffers are written only when the call returns 1.
 */
#include "tools/photo/face_map_c.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/photo/face_map.h"

namespace {

// Copies at most why_size - 1 bytes and always ends with a NUL, so a long message is cut short
// rather than written past the buffer. A null or non-positive size leaves nothing written.
// Example: why_size 5 and "missing points" gives "miss".
void Why_Copy(const std::string& text, char* why, int why_size) {
    if (why == nullptr || why_size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(why_size) - 1);
    std::memcpy(why, text.data(), n);
    why[n] = '\0';
}

// Point i takes values[2i] as x and values[2i+1] as y, so the caller must supply all 136 floats.
FaceLandmarks Landmarks_From(const float* values) {
    FaceLandmarks points{};
    for (int i = 0; i < kFaceLandmarkCount; ++i) points[i] = {values[2 * i], values[2 * i + 1]};
    return points;
}

}  // namespace

extern "C" int zerbavin_face_map(const uint8_t* photo, int photo_width, int photo_height, const float* landmarks,
                                 const uint8_t* face, int face_width, int face_height, const uint8_t* head,
                                 int head_width, int head_height, const uint8_t* eye, int eye_width,
                                 int eye_height, const char* face_dat, int face_dat_size, uint8_t* face_out,
                                 uint8_t* head_out, uint8_t* eye_out, uint8_t* iris_rgb, char* why, int why_size) {
    // Only the landmarks and the three outputs are checked here; the image pointers go to Face_Map
    // as views.
    if (landmarks == nullptr || face_out == nullptr || head_out == nullptr || eye_out == nullptr) {
        Why_Copy("missing landmarks or output buffer", why, why_size);
        return 0;
    }
    std::string text;
    std::vector<HeadTriangle> head_triangles;
    // A negative size is rejected before the cast to size_t, where it would become a huge length.
    // The triangles are built for head_width x head_height, so their texel corners match the head
    // texture passed in.
    if (face_dat == nullptr || face_dat_size < 0 ||
        !Face_Model_Head_Triangles({face_dat, static_cast<size_t>(face_dat_size)}, head_width, head_height,
                                   head_triangles, text)) {
        // Face_Model_Head_Triangles sets a reason on every failure, so an empty text means the
        // null or negative-size test failed.
        Why_Copy(text.empty() ? "missing face model" : text, why, why_size);
        return 0;
    }
    // The views borrow the caller's pixels and the local triangle vector; both outlive the
    // Face_Map call.
    const ShippedTextures shipped = {{face, face_width, face_height},
                                     {head, head_width, head_height},
                                     {eye, eye_width, eye_height},
                                     head_triangles};
    FaceMapResult result;
    if (!Face_Map({photo, photo_width, photo_height}, Landmarks_From(landmarks), shipped, result, text)) {
        Why_Copy(text, why, why_size);
        return 0;
    }
    // Copies as many bytes as each result holds, which is width * height * 4 of its shipped input,
    // so each output buffer must be at least that large.
    std::memcpy(face_out, result.face.pixels.data(), result.face.pixels.size());
    std::memcpy(head_out, result.head.pixels.data(), result.head.pixels.size());
    std::memcpy(eye_out, result.eye.pixels.data(), result.eye.pixels.size());
    // The skin colour is not returned through this interface; only the iris colour is.
    if (iris_rgb != nullptr) std::memcpy(iris_rgb, result.iris.data(), 3);
    return 1;
}

extern "C" int zerbavin_face_check(const float* landmarks, char* why, int why_size) {
    std::string text;
    if (landmarks == nullptr) {
        Why_Copy("missing landmarks", why, why_size);
        return 0;
    }
    if (!Face_Pose_Check(Landmarks_From(landmarks), text)) {
        Why_Copy(text, why, why_size);
        return 0;
    }
    return 1;
}

extern "C" int zerbavin_face_from_five(const float* five, float* landmarks, char* why, int why_size) {
    if (five == nullptr || landmarks == nullptr) {
        Why_Copy("missing points", why, why_size);
        return 0;
    }
    // `five` holds ten floats, x then y, in the field order of FaceFivePoints.
    const FaceFivePoints given = {{five[0], five[1]}, {five[2], five[3]}, {five[4], five[5]},
                                  {five[6], five[7]}, {five[8], five[9]}};
    FaceLandmarks points{};
    std::string text;
    if (!Face_Landmarks_From_Five(given, points, text)) {
        Why_Copy(text, why, why_size);
        return 0;
    }
    // The double coordinates are narrowed to float for the caller.
    for (int i = 0; i < kFaceLandmarkCount; ++i) {
        landmarks[2 * i] = static_cast<float>(points[i].x);
        landmarks[2 * i + 1] = static_cast<float>(points[i].y);
    }
    return 1;
}
