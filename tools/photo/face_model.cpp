// Reads the head-textured, camera-facing triangles out of face.dat's text:
//   version / texture_count point_count triangle_count / texture paths /
//   points "n x y z" / triangles "n texture group a b c u0 v0 u1 v1 u2 v2".
#include <charconv>
#include <cmath>
#include <string>

#include "tools/photo/face_map.h"

namespace {

// The model faces the camera on its -z side; the eye centres lie at z = 6.
constexpr double kEyePlaneZ = 6.0;

class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}

    std::string_view Next() {
        while (at_ < text_.size() && Space(text_[at_])) ++at_;
        const size_t start = at_;
        while (at_ < text_.size() && !Space(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }
    bool Number(double& value) {
        const std::string word(Next());
        if (word.empty()) return false;
        char* end = nullptr;
        value = std::strtod(word.c_str(), &end);
        return *end == '\0' && std::isfinite(value);
    }
    bool Integer(long& value) {
        const std::string_view word = Next();
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        return error == std::errc() && end == word.data() + word.size() && !word.empty();
    }

private:
    static bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

bool Face_Model_Head_Triangles(std::string_view face_dat, int width, int height,
                               std::vector<HeadTriangle>& triangles, std::string& why) {
    triangles.clear();
    Words words(face_dat);
    double version = 0.0;
    long textures = 0, points = 0, count = 0;
    if (!words.Number(version) || version < 0.5 || !words.Integer(textures) || !words.Integer(points) ||
        !words.Integer(count) || textures < 1 || textures > 5 || points < 3 || points > 1000000 || count < 1 ||
        count > 2000000) {
        why = "face.dat: not a face model with textures and groups";
        return false;
    }
    long head = -1;
    for (long t = 0; t < textures; ++t) {
        const std::string_view path = words.Next();
        if (path.size() >= 8 && path.substr(path.size() - 8) == "head.png") head = t;
    }
    if (head < 0) {
        why = "face.dat: no head texture";
        return false;
    }
    std::vector<FacePoint> plane(static_cast<size_t>(points));
    std::vector<double> depth(static_cast<size_t>(points));
    for (long i = 0; i < points; ++i) {
        long number = 0;
        if (!words.Integer(number) || !words.Number(plane[i].x) || !words.Number(plane[i].y) ||
            !words.Number(depth[i])) {
            why = "face.dat: point " + std::to_string(i) + " unreadable";
            return false;
        }
    }
    for (long n = 0; n < count; ++n) {
        long number = 0, texture = 0, group = 0;
        long corner[3] = {};
        double uv[6] = {};
        bool ok = words.Integer(number) && words.Integer(texture) && words.Integer(group);
        for (long& c : corner) ok = ok && words.Integer(c) && c >= 0 && c < points;
        for (double& v : uv) ok = ok && words.Number(v);
        if (!ok) {
            why = "face.dat: triangle " + std::to_string(n) + " unreadable";
            return false;
        }
        if (texture != head) continue;
        HeadTriangle t;
        for (int k = 0; k < 3; ++k) {
            t.plane[k] = plane[static_cast<size_t>(corner[k])];
            t.texel[k] = {uv[2 * k] * width, (1.0 - uv[2 * k + 1]) * height};
        }
        // Facing the camera (counter-clockwise in the x/y plane, as every
        // face-textured triangle of the shipped model is), or in front of the
        // eyes' plane: edge-on there at rest, but a pulled brow or lip turns
        // it to the camera.
        const double turn = (t.plane[1].x - t.plane[0].x) * (t.plane[2].y - t.plane[0].y) -
                            (t.plane[1].y - t.plane[0].y) * (t.plane[2].x - t.plane[0].x);
        const double z = (depth[corner[0]] + depth[corner[1]] + depth[corner[2]]) / 3.0;
        if (turn > 0.0 || z < kEyePlaneZ) triangles.push_back(t);
    }
    return true;
}
