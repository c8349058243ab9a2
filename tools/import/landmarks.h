// The landmarks file: where the ten face controls' vertices and the two eye
// centres lie on a head, one line each: "<name> x y z". The names are the
// control vertex numbers (42 43 38 83 10 58 16 63) and eye_left, eye_right.
#pragma once

#include <array>
#include <string>

#include "tools/common/vec.h"
#include "tools/import/head_mesh.h"

// The vertex numbers the face controls pull, in the file's usual order.
inline constexpr std::array<int, 8> kHandleVertices = {42, 43, 38, 83, 10, 58, 16, 63};
inline constexpr int kHandleCount = static_cast<int>(kHandleVertices.size());
// The controls address vertices up to 83, so a face needs at least this many points.
inline constexpr int kFacePointsNeeded = 84;

struct Landmarks {
    std::array<Vec3, kHandleCount> handles{};  // by position in kHandleVertices
    std::array<long long, kHandleCount> source_vertices{};  // with --indices
    std::array<bool, kHandleCount> present{};
    Vec3 eye_left, eye_right;
    bool has_eye_left = false, has_eye_right = false;
};

// Parses the text of `path`; with `by_index` the handle lines give a source
// vertex index ("<name> <index>") instead of coordinates. Every landmark must
// be there exactly once.
bool Landmarks_Parse(const std::string& path, const std::string& text, bool by_index,
                     Landmarks& landmarks, std::string& error);
bool Landmarks_Read(const std::string& path, bool by_index, Landmarks& landmarks,
                    std::string& error);

// The point of every handle: the one at the given source vertex, or the
// nearest to the given position, which must lie within `max_distance`. No
// two handles may share a point.
bool Handles_Find(const std::string& path, const HeadMesh& mesh, const Landmarks& landmarks,
                  bool by_index, double max_distance, std::array<int, kHandleCount>& points,
                  std::string& error);

// The landmarks in the file's own format, for --guess.
std::string Landmarks_Format(const HeadMesh& mesh, const std::array<int, kHandleCount>& points,
                             Vec3 eye_left, Vec3 eye_right);
