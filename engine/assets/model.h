// CKestruneModel: a triangle mesh read from the engine's model text format,
// placed and turned by rewriting its vertex positions, drawn in immediate mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/support/vector.h"

struct Vertex {
    Vector3 colour;
    Vector3 position;
};

struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

struct Triangle {
    float transparency = 0.0f;
    Vector3 normal;
    TexCoord tex_coords[3];
    int32_t group = 0;
    int32_t texture = -1;
    int32_t indices[3] = {0, 0, 0};
};

// An image of a model file that could not be loaded, and why; its triangles
// draw with a plain white stand-in instead.
struct TextureFailure {
    std::string path;
    std::string reason;
};

class CKestruneModel {
public:
    CKestruneModel() = default;
    ~CKestruneModel() = default;
    CKestruneModel(const CKestruneModel&) = delete;
    CKestruneModel& operator=(const CKestruneModel&) = delete;

    // Reads the model file (or its entry in "data/models.pak").
    bool File_Load(const char* path);
    void Normals_Calculate();
    void Vertices_Resize(int32_t count);
    void Triangles_Resize(int32_t count);

    void Model_Move(const Vector3& shift, bool move_vertices);
    void Model_Rotate_X(float degrees);
    void Model_Rotate_Y(float degrees);
    // first: one triangle or -1 for all; group: one group or -1 for every group.
    void Model_Draw(int32_t first, int32_t group, bool textured);

    std::unique_ptr<Vertex[]> vertices;
    std::unique_ptr<Triangle[]> triangles;
    Vector3 pivot;
    int32_t vertex_count = 0;
    int32_t triangle_count = 0;
    // Why the last failed File_Load failed, for the user.
    std::string load_failure;
    // The images the last File_Load was the first to replace by a stand-in (a
    // second model naming the same image shares it, unreported).
    std::vector<TextureFailure> texture_failures;
};
