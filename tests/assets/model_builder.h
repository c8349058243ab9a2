// Builds small models in memory for the turning and drawing tests.
#pragma once

#include <vector>

#include "engine/assets/model.h"

// A model with the given positions and triangles (corners, texture, group).
struct TriangleShape {
    int32_t a, b, c;
    int32_t texture;
    int32_t group;
};

inline void Model_Build(CKestruneModel& model, const std::vector<Vector3>& points,
                        const std::vector<TriangleShape>& shapes) {
    model.Vertices_Resize(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        model.vertices[i].colour = Vector3(1, 0.5f, 0.25f);
        model.vertices[i].position = points[i];
    }
    model.Triangles_Resize(static_cast<int32_t>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
        Triangle& t = model.triangles[i];
        t.indices[0] = shapes[i].a;
        t.indices[1] = shapes[i].b;
        t.indices[2] = shapes[i].c;
        t.texture = shapes[i].texture;
        t.group = shapes[i].group;
        t.tex_coords[0] = {0, 1};
        t.tex_coords[1] = {1, 1};
        t.tex_coords[2] = {0, 0};
    }
    model.Normals_Calculate();
}

