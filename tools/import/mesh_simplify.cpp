// Simplification through meshoptimizer.
#include "tools/import/mesh_simplify.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <thread>
#include <vector>

namespace {

// From this many triangles the mesh is thinned as two halves at once, one per
// core, before a last pass over what they leave.
constexpr size_t kHalvesFrom = 100000;

// A corner as meshoptimizer sees it: a point with its texture coordinates,
// image and group. Corners of one point that differ in these are a seam,
// which the simplifier only shortens along itself.
struct Wedge {
    float u = 0.0f, v = 0.0f;
    int image = -1, group = 0;
    bool operator==(const Wedge&) const = default;
};

// Thins the triangles numbered in `chosen` to about `target` and returns what
// is left, with the mesh's own point numbers. The open borders of the chosen
// triangles stay where they are: a mask's rim, and the cut between halves.
std::vector<HeadTriangle> Thin(const HeadMesh& mesh, const std::vector<bool>& handle,
                               std::span<const unsigned> chosen, size_t target) {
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
    const size_t expected = chosen.size() / 2 + chosen.size() / 16;  // about two triangles a point
    next_wedge.reserve(expected);
    wedges.reserve(expected);
    point_of_wedge.reserve(expected);
    uv_of_wedge.reserve(expected);
    positions.reserve(3 * expected);
    indices.reserve(chosen.size() * 3);
    for (const unsigned t : chosen) {
        const HeadTriangle& triangle = mesh.triangles[t];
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
    const size_t count = meshopt_simplify(kept.data(), indices.data(), indices.size(), positions.data(),
                                          point_of_wedge.size(), 3 * sizeof(float), target * 3, 0.05f,
                                          meshopt_SimplifyLockBorder, &error);
    std::vector<HeadTriangle> left;
    left.reserve(count / 3);
    for (size_t i = 0; i + 2 < count; i += 3) {
        HeadTriangle t;
        t.image = wedges[kept[i]].image;
        t.group = wedges[kept[i]].group;
        for (int c = 0; c < 3; ++c) {
            const unsigned w = kept[i + static_cast<size_t>(c)];
            t.corners[c] = point_of_wedge[w];
            t.uv[2 * c] = uv_of_wedge[w][0];
            t.uv[2 * c + 1] = uv_of_wedge[w][1];
        }
        left.push_back(t);
    }
    return left;
}

// The triangles in two halves of about equal count, cut across the mesh's
// longest side at the median of the triangles' centres.
std::array<std::vector<unsigned>, 2> Halves(const HeadMesh& mesh) {
    Vec3 low = mesh.points.front(), high = low;
    for (const Vec3& p : mesh.points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vec3 size = high - low;
    double Vec3::*axis = &Vec3::x;
    if (size.y > size.x && size.y >= size.z) axis = &Vec3::y;
    if (size.z > size.x && size.z > size.y) axis = &Vec3::z;
    std::vector<float> along(mesh.triangles.size());
    for (size_t t = 0; t < along.size(); ++t) {
        const auto& c = mesh.triangles[t].corners;
        along[t] = static_cast<float>(mesh.points[c[0]].*axis + mesh.points[c[1]].*axis +
                                      mesh.points[c[2]].*axis);
    }
    std::vector<unsigned> order(along.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto middle = order.begin() + static_cast<std::ptrdiff_t>(order.size() / 2);
    std::nth_element(order.begin(), middle, order.end(),
                     [&](unsigned a, unsigned b) { return along[a] < along[b]; });
    return {std::vector<unsigned>(order.begin(), middle), std::vector<unsigned>(middle, order.end())};
}

}  // namespace

size_t Mesh_Simplify(HeadMesh& mesh, size_t max_triangles, std::array<int, kHandleCount>& handles) {
    const size_t before = mesh.triangles.size();
    if (before <= max_triangles) return before;
    std::vector<bool> handle(mesh.points.size(), false);
    for (int h : handles) handle[h] = true;

    std::vector<HeadTriangle> left;
    if (before >= kHalvesFrom) {
        const auto halves = Halves(mesh);
        // Each half keeps a little more than its share, so the last pass
        // always has the cut's narrow triangles to take away.
        const size_t share = max_triangles * 3 / 5;
        std::vector<HeadTriangle> second;
        {
            std::jthread other([&] { second = Thin(mesh, handle, halves[1], share); });
            left = Thin(mesh, handle, halves[0], share);
        }
        left.insert(left.end(), second.begin(), second.end());
        // The last pass sees both halves whole, so the cut, held still so far,
        // thins like the rest of the surface.
        HeadMesh joined;
        joined.points = std::move(mesh.points);
        joined.triangles = std::move(left);
        std::vector<unsigned> all(joined.triangles.size());
        std::iota(all.begin(), all.end(), 0u);
        if (joined.triangles.size() > max_triangles) {
            left = Thin(joined, handle, all, max_triangles);
        } else {
            left = std::move(joined.triangles);
        }
        mesh.points = std::move(joined.points);
    } else {
        std::vector<unsigned> all(before);
        std::iota(all.begin(), all.end(), 0u);
        left = Thin(mesh, handle, all, max_triangles);
    }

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
    for (HeadTriangle& t : left) {
        for (int& corner : t.corners) corner = renumber(corner);
    }
    for (int& p : mesh.point_of_source_vertex) p = p >= 0 ? new_point[p] : -1;
    mesh.points = std::move(points);
    mesh.triangles = std::move(left);
    return before;
}
