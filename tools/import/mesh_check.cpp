#include "tools/import/mesh_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A triangle whose area is below this share of its longest edge's square
// is a line: its corners lie on one to within float rounding.
constexpr double kFlatness = 1e-7;

bool Zero_Area(const HeadMesh& mesh, const HeadTriangle& t) {
    const auto& c = t.corners;
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) {
        return true;
    }
    const Vec3 a = mesh.points[c[0]], b = mesh.points[c[1]], d = mesh.points[c[2]];
    const double longest = std::max({Dot(b - a, b - a), Dot(d - b, d - b), Dot(a - d, a - d)});
    return !(Length(Cross(b - a, d - a)) > kFlatness * longest);
}

}  // namespace

std::string Coordinate_Fault(Vec3 p) {
    if (std::fabs(p.x) <= kCoordinateMax && std::fabs(p.y) <= kCoordinateMax &&
        std::fabs(p.z) <= kCoordinateMax) {
        return "";  // the usual case, decided at once
    }
    bool infinite = false, far = false;
    for (double v : {p.x, p.y, p.z}) {
        if (std::isnan(v)) {
            return "has a coordinate that is not a number";
        }
        infinite = infinite || std::isinf(v);
        far = far || std::fabs(v) > kCoordinateMax;
    }
    if (infinite) {
        return "has an infinite coordinate";
    }
    return far ? "has a coordinate beyond 1e6 in size" : "";
}

std::string Position_Text(Vec3 p) {
    char text[100];
    std::snprintf(text, sizeof text, "(%.7g, %.7g, %.7g)", p.x, p.y, p.z);
    return text;
}

size_t Zero_Area_Drop(HeadMesh& mesh) {
    const size_t before = mesh.triangles.size();
    std::erase_if(mesh.triangles, [&mesh](const HeadTriangle& t) { return Zero_Area(mesh, t); });
    return before - mesh.triangles.size();
}
