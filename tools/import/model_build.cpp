// Placement, renumbering and the format's limits.
#include "tools/import/model_build.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "tools/import/mesh_check.h"

// The checks run in this order and the first refusal fills `error` and returns false, so a mesh
// that breaks several limits is reported only for the first one; on success `error` is left
// untouched.
bool Model_Limits_Check(const std::string& path, const HeadMesh& mesh, std::string& error) {
    // Counts are read as signed 32-bit numbers.
    constexpr size_t kCountMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    // Both counts are size_t, so anything above 2147483647 points or triangles is refused here
    // rather than written as a negative signed count.
    if (mesh.points.size() > kCountMax || mesh.triangles.size() > kCountMax) {
        error = path + ": " + std::to_string(mesh.points.size()) + " points and " +
                std::to_string(mesh.triangles.size()) + " triangles; a model file holds at most " +
                std::to_string(kCountMax) + " of each";
        return false;
    }
    // Points_Renumber needs at least kFacePointsNeeded points, so this check is what lets
    // Model_Build renumber without reading past the end of its tables.
    if (mesh.points.size() < kFacePointsNeeded) {
        error = path + ": " + std::to_string(mesh.points.size()) +
                " points; the face controls need at least " + std::to_string(kFacePointsNeeded);
        return false;
    }
    if (mesh.images.size() > kModelTexturesMax) {
        error = path + ": the materials use " + std::to_string(mesh.images.size()) +
                " images; a model file holds at most " + std::to_string(kModelTexturesMax) +
                " (merge them into fewer images)";
        return false;
    }
    return true;
}

// Handle points are pinned to their fixed numbers first; every other point then takes the lowest
// number not pinned, in its old order. If the only pin sent old point 3 to number 1 with count 5,
// the map would be 0→0, 1→2, 2→3, 3→1, 4→4.
std::vector<int> Points_Renumber(size_t count, const std::array<int, kHandleCount>& handle_points) {
    std::vector<int> new_of_old(count, -1);
    std::vector<bool> taken(count, false);
    for (int h = 0; h < kHandleCount; ++h) {
        new_of_old[handle_points[h]] = kHandleVertices[h];
        taken[kHandleVertices[h]] = true;
    }
    size_t next = 0;
    for (size_t old = 0; old < count; ++old) {
        if (new_of_old[old] >= 0) {
            continue;
        }
        // `next` only moves forward, so each free number is handed out once and the numbers
        // reserved for handles are skipped.
        while (taken[next]) {
            ++next;
        }
        new_of_old[old] = static_cast<int>(next++);
    }
    return new_of_old;
}

bool Model_Build(const std::string& path, const HeadMesh& mesh,
                 const std::array<int, kHandleCount>& handle_points, const Placement& placement,
                 const std::vector<std::string>& texture_names, ModelData& model,
                 std::string& error) {
    if (!Model_Limits_Check(path, mesh, error)) {
        return false;
    }
    // The map is built before any point is written, so each placed point can go straight into its
    // new slot.
    const std::vector<int> new_of_old = Points_Renumber(mesh.points.size(), handle_points);
    // `model` is reset before it is filled, but a refusal further down returns with it partly
    // filled.
    model = ModelData{};
    model.textures = texture_names;
    model.points.resize(mesh.points.size());
    for (size_t old = 0; old < mesh.points.size(); ++old) {
        const Vec3 p = Placement_Apply(placement, mesh.points[old]);
        // The placed position is checked, not the source one, because a large placement scale can
        // push a sound source point past the limit.
        if (!Coordinate_Fault(p).empty()) {
            error = path + ": the landmarks' placement puts the point at " +
                    Position_Text(mesh.points[old]) + " at " + Position_Text(p) +
                    ", beyond 1e6 (are the eye centres far too close together?)";
            return false;
        }
        // `model.points` is sized to the point count and each old point lands at its own new
        // number.
        model.points[new_of_old[old]] = ModelPoint{p.x, p.y, p.z};
    }
    model.triangles.reserve(mesh.triangles.size());
    for (const HeadTriangle& source : mesh.triangles) {
        ModelTriangle t;
        t.texture = source.image;
        t.group = source.group;
        for (int c = 0; c < 3; ++c) {
            // Corners go through the same map as the points, so each triangle still names the same
            // positions after renumbering.
            t.corners[c] = new_of_old[source.corners[c]];
        }
        for (int c = 0; c < 3; ++c) {
            const double s = source.uv[2 * c], v = source.uv[2 * c + 1];
            // The test is negated so that NaN, which fails every comparison, is refused along with
            // out-of-range values.
            if (!(std::fabs(s) <= kCoordinateMax && std::fabs(v) <= kCoordinateMax)) {
                char pair[64];
                std::snprintf(pair, sizeof pair, "(%.7g, %.7g)", s, v);
                // Every earlier triangle has been pushed by now, so the current size is this
                // triangle's index in the mesh as well.
                error = path + ": triangle " + std::to_string(model.triangles.size()) +
                        " has texture coordinates " + pair + ", not finite numbers within 1e6";
                return false;
            }
        }
        // The image number is kept as the texture index, so `texture_names` must list names in the
        // order of `mesh.images`.
        t.uv = source.uv;
        model.triangles.push_back(t);
    }
    return true;
}
