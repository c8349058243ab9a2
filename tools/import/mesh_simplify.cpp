// Simplification through meshoptimizer.
#include "tools/import/mesh_simplify.h"

#include <meshoptimizer.h>

#include <cmath>
#include <vector>

namespace {

// A corner as meshoptimizer sees it: a point with its texture coordinates,
// image and group. Corners of one point that differ in these are a seam,
// which the simplifier only shortens along itself.
struct Wedge {
    float u = 0.0f, v = 0.0f;
    int image = -1, group = 0;
    bool operator==(const Wedge&) const = default;
};

}  // namespace

size_t Mesh_Simplify(HeadMesh& mesh, size_t max_triangles, std::array<int, kHandleCount>& handles) {
    const size_t before = mesh.triangles.size();
    if (before <= max_triangles) return before;
    std::vector<bool> handle(mesh.points.size(), false);
    for (int h : handles) handle[h] = true;

    // The corners of each point are a short chain (one link for most, a few
    // on a seam), found without hashing: first_wedge by point, next_wedge on.
    constexpr unsigned kNone = ~0u;
    std::vector<unsigned> first_wedge(mesh.points.size(), kNone);
    std::vector<unsigned> next_wedge;
    std::vector<Wedge> wedges;
    std::vector<int> point_of_wedge;
    std::vector<std::array<double, 2>> uv_of_wedge;  // as read, not as rounded for the key
    std::vector<float> positions;
    std::vector<unsigned> indices;
    const size_t expected = mesh.points.size() + mesh.points.size() / 8;
    next_wedge.reserve(expected);
    wedges.reserve(expected);
    point_of_wedge.reserve(expected);
    uv_of_wedge.reserve(expected);
    positions.reserve(3 * expected);
    indices.reserve(before * 3);
    for (const HeadTriangle& triangle : mesh.triangles) {
        const bool textured = triangle.image >= 0;
        for (int c = 0; c < 3; ++c) {
            const int p = triangle.corners[c];
            const Wedge key{textured ? static_cast<float>(triangle.uv[2 * c]) : 0.0f,
                            textured ? static_cast<float>(triangle.uv[2 * c + 1]) : 0.0f,
                            triangle.image, triangle.group};
            unsigned w = kNone;
            // A handle's point gets one corner per triangle: a point with
            // three or more different corners is never moved or removed.
            if (!handle[p]) {
                for (w = first_wedge[p]; w != kNone && !(wedges[w] == key); w = next_wedge[w]) {
                }
            }
            if (w == kNone) {
                w = static_cast<unsigned>(wedges.size());
                wedges.push_back(key);
                next_wedge.push_back(first_wedge[p]);
                first_wedge[p] = w;
                point_of_wedge.push_back(p);
                uv_of_wedge.push_back({triangle.uv[2 * c], triangle.uv[2 * c + 1]});
                const Vec3& v = mesh.points[p];
                positions.insert(positions.end(), {static_cast<float>(v.x), static_cast<float>(v.y),
                                                   static_cast<float>(v.z)});
            }
            indices.push_back(w);
        }
    }
    std::vector<unsigned> kept(indices.size());
    float error = 0.0f;
    size_t count = meshopt_simplify(kept.data(), indices.data(), indices.size(), positions.data(),
                                    point_of_wedge.size(), 3 * sizeof(float), max_triangles * 3,
                                    0.05f, meshopt_SimplifyLockBorder, &error);
    kept.resize(count);

    std::vector<int> new_point(mesh.points.size(), -1);
    std::vector<Vec3> points;
    auto renumber = [&](int p) {
        if (new_point[p] < 0) {
            new_point[p] = static_cast<int>(points.size());
            points.push_back(mesh.points[p]);
        }
        return new_point[p];
    };
    // The handles first keep their points however the triangles fall.
    for (int& h : handles) h = renumber(h);
    std::vector<HeadTriangle> triangles;
    triangles.reserve(count / 3);
    for (size_t i = 0; i + 2 < count; i += 3) {
        HeadTriangle t;
        t.image = wedges[kept[i]].image;
        t.group = wedges[kept[i]].group;
        for (int c = 0; c < 3; ++c) {
            const unsigned w = kept[i + static_cast<size_t>(c)];
            t.corners[c] = renumber(point_of_wedge[w]);
            t.uv[2 * c] = uv_of_wedge[w][0];
            t.uv[2 * c + 1] = uv_of_wedge[w][1];
        }
        triangles.push_back(t);
    }
    for (int& p : mesh.point_of_source_vertex) p = p >= 0 ? new_point[p] : -1;
    mesh.points = std::move(points);
    mesh.triangles = std::move(triangles);
    return before;
}
