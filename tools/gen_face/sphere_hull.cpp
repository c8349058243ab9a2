#include "tools/gen_face/sphere_hull.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr double kVisible = 1e-12;

struct Face {
    std::array<int, 3> v;
    Vec3 normal;
    double offset;
    bool alive;
};

Face Make_Face(const std::vector<Vec3>& p, int a, int b, int c) {
    const Vec3 n = Cross(p[b] - p[a], p[c] - p[a]);
    return {{a, b, c}, n, Dot(n, p[a]), true};
}

}  // namespace

std::vector<std::array<int, 3>> Sphere_Triangulate(const std::vector<Vec3>& p) {
    const int count = static_cast<int>(p.size());
    if (count < 4) return {};
    // A starting tetrahedron: 0, the farthest point from it, the farthest from
    // that line, and the farthest from that plane.
    int b = 1;
    for (int i = 1; i < count; ++i)
        if (Length(p[i] - p[0]) > Length(p[b] - p[0])) b = i;
    int c = -1;
    double best = 0.0;
    for (int i = 0; i < count; ++i) {
        const double area = Length(Cross(p[b] - p[0], p[i] - p[0]));
        if (area > best) {
            best = area;
            c = i;
        }
    }
    if (c < 0) return {};
    int d = -1;
    best = 0.0;
    const Vec3 n0 = Cross(p[b] - p[0], p[c] - p[0]);
    for (int i = 0; i < count; ++i) {
        const double height = std::fabs(Dot(n0, p[i] - p[0]));
        if (height > best) {
            best = height;
            d = i;
        }
    }
    if (d < 0 || best < 1e-9) return {};

    std::vector<Face> faces;
    if (Dot(n0, p[d] - p[0]) > 0.0) std::swap(b, c);  // make (0, b, c) face away from d
    faces.push_back(Make_Face(p, 0, b, c));
    faces.push_back(Make_Face(p, 0, d, b));
    faces.push_back(Make_Face(p, b, d, c));
    faces.push_back(Make_Face(p, c, d, 0));

    for (int i = 0; i < count; ++i) {
        if (i == 0 || i == b || i == c || i == d) continue;
        // Directed edges of the faces this point sees; the horizon is every
        // such edge whose reverse is not among them.
        std::set<std::pair<int, int>> edges;
        bool any = false;
        for (Face& f : faces) {
            if (!f.alive || Dot(f.normal, p[i]) - f.offset <= kVisible) continue;
            f.alive = false;
            any = true;
            for (int k = 0; k < 3; ++k) edges.insert({f.v[k], f.v[(k + 1) % 3]});
        }
        if (!any) continue;  // inside the hull: not on the sphere, leave it out
        for (const auto& edge : edges) {
            if (edges.count({edge.second, edge.first}) != 0) continue;
            faces.push_back(Make_Face(p, edge.first, edge.second, i));
        }
        faces.erase(std::remove_if(faces.begin(), faces.end(), [](const Face& f) { return !f.alive; }),
                    faces.end());
    }
    std::vector<std::array<int, 3>> result;
    result.reserve(faces.size());
    for (const Face& f : faces) result.push_back(f.v);
    return result;
}
