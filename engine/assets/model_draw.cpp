// CKestruneModel placement, turning about the pivot, and immediate-mode drawing.
#include <cmath>

#include "engine/assets/model.h"
#include "engine/window/window.h"
#include "platform/gl.h"

namespace {

// The two coordinates of the plane a turn happens in.
using Axis = float Vector3::*;

// Turns every vertex in the plane (first, second) about the pivot, from +first
// towards +second, keeping each step a 32-bit float.
void Vertices_Turn(Vertex* vertices, int32_t count, const Vector3& pivot, Axis first,
                   Axis second, float degrees) {
    const Vector3 origin;
    for (int32_t n = 0; n < count; ++n) {
        Vector3& p = vertices[n].position;
        const Vector3 q(p.*first - pivot.*first, p.*second - pivot.*second, 0.0f);
        float angle = Planar_Angle(origin, q) + degrees;
        const float radius = q.Length();
        angle = angle / kDegreesPerRadian;
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        const float along_first = cosine * radius;
        const float along_second = sine * radius;
        p.*first = along_first + pivot.*first;
        p.*second = along_second + pivot.*second;
    }
}

bool Corners_Inside(const Triangle& triangle, int32_t vertex_count) {
    for (const int32_t index : triangle.indices) {
        if (index < 0 || index >= vertex_count) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CKestruneModel::Model_Move(const Vector3& shift, bool move_vertices) {
    if (move_vertices) {
        for (int32_t n = 0; n < vertex_count; ++n) {
            vertices[n].position = vertices[n].position + shift;
        }
    }
    pivot = pivot + shift;
}

void CKestruneModel::Model_Rotate_X(float degrees) {
    Vertices_Turn(vertices.get(), vertex_count, pivot, &Vector3::y, &Vector3::z, degrees);
    Normals_Calculate();
}

void CKestruneModel::Model_Rotate_Y(float degrees) {
    Vertices_Turn(vertices.get(), vertex_count, pivot, &Vector3::x, &Vector3::z, degrees);
    Normals_Calculate();
}

void CKestruneModel::Model_Draw(int32_t first, int32_t group, bool textured) {
    // A `first` outside the model draws nothing (but still brackets the state).
    int32_t begin = 0;
    int32_t end = triangle_count;
    if (first != -1) {
        const bool inside = first >= 0 && first < triangle_count;
        begin = inside ? first : 0;
        end = inside ? first + 1 : 0;
    }
    CKestruneWindow* const window = g_current_window;
    // Locals, because the GL calls between reads could otherwise have changed
    // any member as far as the compiler knows; nothing changes them mid-draw.
    const Vertex* const corners_of = vertices.get();
    const Triangle* const records = triangles.get();
    const int32_t vertices_held = vertex_count;
    const bool binding = textured && window != nullptr;
    int32_t bound = binding ? window->Texture_Get_Current() : -1;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (textured) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glBegin(GL_TRIANGLES);
    for (int32_t n = begin; n < end; ++n) {
        const Triangle& triangle = records[n];
        if ((group != -1 && group != triangle.group) || !Corners_Inside(triangle, vertices_held)) {
            continue;
        }
        // Consecutive triangles of one texture share a begin/end pair.
        if (binding && triangle.texture != -1 && triangle.texture != bound) {
            glEnd();
            glBindTexture(GL_TEXTURE_2D, window->Texture_Get_Data(triangle.texture));
            window->Texture_Set_Current(triangle.texture);
            bound = window->Texture_Get_Current();
            glBegin(GL_TRIANGLES);
        }
        glNormal3f(triangle.normal.x, triangle.normal.y, triangle.normal.z);
        const float alpha = 1.0f - triangle.transparency;
        for (int32_t corner = 0; corner < 3; ++corner) {
            const Vertex& vertex = corners_of[triangle.indices[corner]];
            glColor4f(vertex.colour.x, vertex.colour.y, vertex.colour.z, alpha);
            if (textured) {
                glTexCoord2f(triangle.tex_coords[corner].u, triangle.tex_coords[corner].v);
            }
            glVertex3f(vertex.position.x, vertex.position.y, vertex.position.z);
        }
    }
    glEnd();
    if (!textured) {
        glEnable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
}
