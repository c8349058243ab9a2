// The model text format the program reads: version, counts, texture paths,
// points, then triangles with per-corner texture coordinates.
#pragma once

#include <array>
#include <string>
#include <vector>

struct ModelPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct ModelTriangle {
    int texture = -1;  // index into ModelData::textures, negative = untextured
    int group = 0;
    std::array<int, 3> corners{};
    std::array<double, 6> uv{};  // s0 t0 s1 t1 s2 t2, t = 0 at the image's bottom
};

struct ModelData {
    std::vector<std::string> textures;
    std::vector<ModelPoint> points;
    std::vector<ModelTriangle> triangles;
};

// Formats the whole file into `text`; the text is independent of the C
// locale. False, naming the point or triangle, when a coordinate is not a
// finite number within 1e12 (values go through a 64-bit count of millionths).
bool Model_Format(const ModelData& model, std::string& text, std::string& error);
bool Model_Write(const std::string& path, const ModelData& model, std::string& error);
// Writes `contents` verbatim.
bool Text_Write(const std::string& path, const std::string& contents, std::string& error);
