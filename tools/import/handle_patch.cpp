// Fans around the handles.
#include "tools/import/handle_patch.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::vector<std::vector<int>> Point_Neighbours(const HeadMesh& mesh) {
    std::vector<std::vector<int>> neighbours(mesh.points.size());
    for (const HeadTriangle& t : mesh.triangles) {
        for (int c = 0; c < 3; ++c) {
            const int a = t.corners[c], b = t.corners[(c + 1) % 3];
            neighbours[a].push_back(b);
            neighbours[b].push_back(a);
        }
    }
    return neighbours;
}

// Marks with `owner` = k the points reachable from `start` over points that
// `allowed` accepts.
template <typename Allowed>
void Flood(const std::vector<std::vector<int>>& neighbours, int start, int k,
           std::vector<int>& owner, Allowed allowed) {
    std::vector<int> stack = {start};
    owner[start] = k;
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        for (int q : neighbours[p]) {
            if (owner[q] < 0 && allowed(q)) {
                owner[q] = k;
                stack.push_back(q);
            }
        }
    }
}

}  // namespace

PatchReport Handle_Patches_Build(HeadMesh& mesh, const std::array<int, kHandleCount>& handles,
                                 double radius) {
    PatchReport report;
    const size_t count = mesh.points.size();
    const std::vector<std::vector<int>> neighbours = Point_Neighbours(mesh);
    auto nearest_handle = [&](int p) {
        int best = 0;
        for (int k = 1; k < kHandleCount; ++k) {
            if (Length(mesh.points[p] - mesh.points[handles[k]]) <
                Length(mesh.points[p] - mesh.points[handles[best]])) {
                best = k;
            }
        }
        return best;
    };
    // Points on an open border stay: a fan reaches out to them and the
    // border keeps its course.
    std::map<std::pair<int, int>, int> edge_uses;
    for (const HeadTriangle& t : mesh.triangles) {
        for (int c = 0; c < 3; ++c) {
            const int a = t.corners[c], b = t.corners[(c + 1) % 3];
            ++edge_uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::vector<bool> on_border(count, false);
    for (const auto& [edge, uses] : edge_uses) {
        if (uses == 1) on_border[edge.first] = on_border[edge.second] = true;
    }
    std::vector<int> owner(count, -1);
    for (int k = 0; k < kHandleCount; ++k) {
        owner[handles[k]] = k;
    }
    for (int k = 0; k < kHandleCount; ++k) {
        const Vec3 centre = mesh.points[handles[k]];
        owner[handles[k]] = -1;
        Flood(neighbours, handles[k], k, owner, [&](int q) {
            return !on_border[q] && Length(mesh.points[q] - centre) <= radius && nearest_handle(q) == k;
        });
    }
    // A point next to another patch's point goes back to the surface, so
    // that no triangle touches two patches.
    std::vector<int> kept = owner;
    for (size_t p = 0; p < count; ++p) {
        if (owner[p] < 0 || static_cast<int>(p) == handles[owner[p]]) continue;
        for (int q : neighbours[p]) {
            if (owner[q] >= 0 && owner[q] != owner[p]) kept[p] = -1;
        }
    }
    // What stays must still hang together with its handle.
    std::vector<int> patch(count, -1);
    for (int k = 0; k < kHandleCount; ++k) {
        Flood(neighbours, handles[k], k, patch, [&](int q) { return kept[q] == k; });
    }
    // The handles themselves stay: only the points around them are left out.
    std::vector<int> inner(count, -1);
    for (size_t p = 0; p < count; ++p) {
        if (patch[p] >= 0 && static_cast<int>(p) != handles[patch[p]]) {
            inner[p] = patch[p];
            ++report.inner[patch[p]];
        }
    }

    // Each handle's texture coordinates by image, from a triangle it is in.
    std::map<std::pair<int, int>, std::pair<double, double>> handle_uv;
    for (const HeadTriangle& t : mesh.triangles) {
        for (int c = 0; c < 3; ++c) {
            const int k = patch[t.corners[c]];
            if (k >= 0 && inner[t.corners[c]] < 0) {
                handle_uv.try_emplace({k, t.image}, t.uv[2 * c], t.uv[2 * c + 1]);
            }
        }
    }
    // Patch edges: for a triangle with one corner inside a patch, the edge
    // opposite it. An edge met from both sides by one patch lies inside it.
    std::map<std::tuple<int, int, int>, int> edge_seen;
    for (const HeadTriangle& t : mesh.triangles) {
        for (int c = 0; c < 3; ++c) {
            const int a = t.corners[(c + 1) % 3], b = t.corners[(c + 2) % 3];
            if (inner[t.corners[c]] >= 0 && inner[a] < 0 && inner[b] < 0) {
                ++edge_seen[{inner[t.corners[c]], a, b}];
            }
        }
    }
    std::vector<HeadTriangle> rebuilt;
    rebuilt.reserve(mesh.triangles.size());
    for (const HeadTriangle& t : mesh.triangles) {
        int inside = 0, corner = 0;
        for (int c = 0; c < 3; ++c) {
            if (inner[t.corners[c]] >= 0) {
                ++inside;
                corner = c;
            }
        }
        if (inside == 0) {
            rebuilt.push_back(t);
            continue;
        }
        if (inside > 1) continue;
        const int a = t.corners[(corner + 1) % 3], b = t.corners[(corner + 2) % 3];
        const int k = inner[t.corners[corner]];
        if (edge_seen.count({k, b, a}) != 0 || a == handles[k] || b == handles[k]) continue;
        HeadTriangle fan = t;
        fan.corners[corner] = handles[k];
        if (const auto uv = handle_uv.find({k, t.image}); uv != handle_uv.end()) {
            fan.uv[2 * corner] = uv->second.first;
            fan.uv[2 * corner + 1] = uv->second.second;
        }
        rebuilt.push_back(fan);
    }
    mesh.triangles = std::move(rebuilt);
    return report;
}
