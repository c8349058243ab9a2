// Simplification through meshoptimizer.
#include "tools/import/mesh_simplify.h"

#include <meshoptimizer.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

// A corner as meshoptimizer sees it: a point with its texture coordinates,
// image and group. Corners of one point that differ in these are a seam,
// which the simplifier only shortens along itself.
using Wedge = std::tuple<int, float, float, int, int, size_t>;

}  // namespace

size_t Mesh_Simplify(HeadMesh& mesh, size_t max_triangles, std::array<int, kHandleCount>& handles) {
    const size_t before = mesh.triangles.size();
    if (before <= max_triangles) return before;
    std::vector<bool> handle(mesh.points.size(), false);
    for (int h : handles) handle[h] = true;

    std::map<Wedge, unsigned> wedge_of;
    std::vector<int> point_of_wedge;
    std::vector<float> positions;
    std::vector<std::array<double, 2>> uv_of_wedge;
    std::vector<std::array<int, 2>> image_group_of_wedge;
    std::vector<unsigned> indices;
    indices.reserve(before * 3);
    for (size_t t = 0; t < before; ++t) {
        const HeadTriangle& triangle = mesh.triangles[t];
        for (int c = 0; c < 3; ++c) {
            const int p = triangle.corners[c];
            const bool textured = triangle.image >= 0;
            // A handle's point gets one corner per triangle: a point with
            // three or more different corners is never moved or removed.
            const Wedge key{p, textured ? static_cast<float>(triangle.uv[2 * c]) : 0.0f,
                            textured ? static_cast<float>(triangle.uv[2 * c + 1]) : 0.0f,
                            triangle.image, triangle.group, handle[p] ? t : 0};
            const auto [it, added] = wedge_of.try_emplace(key, static_cast<unsigned>(point_of_wedge.size()));
            if (added) {
                point_of_wedge.push_back(p);
                const Vec3& v = mesh.points[p];
                positions.insert(positions.end(), {static_cast<float>(v.x), static_cast<float>(v.y),
                                                   static_cast<float>(v.z)});
                uv_of_wedge.push_back({triangle.uv[2 * c], triangle.uv[2 * c + 1]});
                image_group_of_wedge.push_back({triangle.image, triangle.group});
            }
            indices.push_back(it->second);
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
        t.image = image_group_of_wedge[kept[i]][0];
        t.group = image_group_of_wedge[kept[i]][1];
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
