// A head mesh as read from a modelling program's file, before it becomes a
// model file: one point per position, triangles with per-corner texture
// coordinates, and the images its materials name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/vec.h"

struct HeadImage {
    std::string source;          // file path, or a description of an embedded image
    std::vector<uint8_t> bytes;  // an embedded image's encoded bytes; empty for a file
    std::string name_hint;       // base name for the output file
};

struct HeadTriangle {
    std::array<int, 3> corners{};
    std::array<double, 6> uv{};  // s0 t0 s1 t1 s2 t2, t = 0 at the image's bottom
    int image = -1;              // index into HeadMesh::images, -1 = untextured
    int group = 0;               // the source mesh it came from
};

struct HeadMesh {
    std::vector<Vec3> points;
    std::vector<HeadTriangle> triangles;
    std::vector<HeadImage> images;
    // The point of each source vertex (-1: none), what --indices landmarks
    // refer to: an OBJ's "v" lines in order, otherwise the meshes' vertices in
    // the order Assimp gives them (the file's own for glTF and PLY).
    std::vector<int> point_of_source_vertex;
};
