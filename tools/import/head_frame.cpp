// Head orientation from the mesh alone.
#include "tools/import/head_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Points bucketed in cubes of one size for near-neighbour look-ups.
class PointGrid {
public:
    PointGrid(const std::vector<Vec3>& points, double cell) : cell_(cell) {
        for (const Vec3& p : points) {
            cells_[Key(Cell(p.x), Cell(p.y), Cell(p.z))].push_back(p);
        }
    }
    // Distance to the nearest point, capped at one cell size.
    double Nearest(Vec3 q) const {
        double best = cell_ * cell_;
        const long cx = Cell(q.x), cy = Cell(q.y), cz = Cell(q.z);
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -1; dz <= 1; ++dz) {
                    const auto found = cells_.find(Key(cx + dx, cy + dy, cz + dz));
                    if (found == cells_.end()) continue;
                    for (const Vec3& p : found->second) best = std::min(best, Dot(p - q, p - q));
                }
        return std::sqrt(best);
    }

private:
    long Cell(double v) const { return static_cast<long>(std::floor(v / cell_)); }
    static long long Key(long x, long y, long z) {
        return (static_cast<long long>(x & 0x1FFFFF) << 42) |
               (static_cast<long long>(y & 0x1FFFFF) << 21) | static_cast<long long>(z & 0x1FFFFF);
    }
    double cell_;
    std::unordered_map<long long, std::vector<Vec3>> cells_;
};

// An even spread of unit vectors over the sphere.
std::vector<Vec3> Sphere_Directions(int count) {
    std::vector<Vec3> directions;
    const double golden = kPi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < count; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / count;
        const double r = std::sqrt(std::max(0.0, 1.0 - y * y));
        directions.push_back({std::cos(golden * i) * r, y, std::sin(golden * i) * r});
    }
    return directions;
}

// A coordinate axis within `degrees` of `v` replaces it.
Vec3 Axis_Snap(Vec3 v, double degrees) {
    const std::array<Vec3, 3> axes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (const Vec3& a : axes) {
        const double c = Dot(v, a);
        if (std::fabs(c) >= std::cos(degrees * kPi / 180.0)) return a * (c > 0 ? 1.0 : -1.0);
    }
    return v;
}

struct Shape {
    Vec3 centre;     // area-weighted
    double size = 0;  // bounding-box diagonal
};

Shape Shape_Of(const HeadMesh& mesh) {
    Shape shape;
    Vec3 low{kInfinity, kInfinity, kInfinity}, high = low * -1.0;
    for (const Vec3& p : mesh.points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    shape.size = Length(high - low);
    double area = 0.0;
    Vec3 sum;
    for (const HeadTriangle& t : mesh.triangles) {
        const Vec3 a = mesh.points[t.corners[0]], b = mesh.points[t.corners[1]],
                   c = mesh.points[t.corners[2]];
        const double w = Length(Cross(b - a, c - a));
        area += w;
        sum = sum + (a + b + c) * (w / 3.0);
    }
    shape.centre = area > 0.0 ? sum * (1.0 / area) : (low + high) * 0.5;
    return shape;
}

// How far the mesh is from its mirror image in the plane through `centre`
// with normal `n`: the mean distance of mirrored sample points to the mesh.
double Mirror_Error(const std::vector<Vec3>& samples, const PointGrid& grid, Vec3 centre, Vec3 n) {
    double sum = 0.0;
    for (const Vec3& p : samples) {
        sum += grid.Nearest(p - n * (2.0 * Dot(p - centre, n)));
    }
    return sum / static_cast<double>(samples.size());
}

// The normal of the plane the head is most nearly mirrored in; with a
// forward axis given, only normals across it are tried.
Vec3 Mirror_Normal(const HeadMesh& mesh, const Shape& shape, const std::optional<Vec3>& front) {
    const size_t stride_grid = std::max<size_t>(1, mesh.points.size() / 20000);
    std::vector<Vec3> grid_points, samples;
    for (size_t i = 0; i < mesh.points.size(); i += stride_grid) grid_points.push_back(mesh.points[i]);
    const size_t stride_sample = std::max<size_t>(1, mesh.points.size() / 600);
    for (size_t i = 0; i < mesh.points.size(); i += stride_sample) samples.push_back(mesh.points[i]);
    const PointGrid grid(grid_points, 0.04 * shape.size);

    std::vector<Vec3> candidates;
    if (front) {
        const Vec3 f = *front;
        const Vec3 a = Normalize(Cross(f, std::fabs(f.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
        const Vec3 b = Cross(f, a);
        for (int i = 0; i < 360; ++i) {
            const double t = kPi * i / 360.0;
            candidates.push_back(a * std::cos(t) + b * std::sin(t));
        }
    } else {
        for (const Vec3& d : Sphere_Directions(3000)) {
            if (d.y >= 0.0) candidates.push_back(d);
        }
        // The coordinate axes themselves, so that an exact fit is found exactly.
        for (const Vec3& d : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) candidates.push_back(d);
    }
    Vec3 best = candidates.front();
    double best_error = kInfinity;
    for (const Vec3& n : candidates) {
        const double e = Mirror_Error(samples, grid, shape.centre, n);
        if (e < best_error) {
            best_error = e;
            best = n;
        }
    }
    // Finer steps around the best, keeping across the given front.
    for (double step = 0.03; step > 0.002; step *= 0.5) {
        bool moved = true;
        while (moved) {
            moved = false;
            const Vec3 a = Normalize(Cross(best, std::fabs(best.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
            const Vec3 b = Cross(best, a);
            for (const Vec3& d : {a, a * -1.0, b, b * -1.0}) {
                Vec3 n = Normalize(best + d * step);
                if (front) n = Normalize(n - *front * Dot(n, *front));
                const double e = Mirror_Error(samples, grid, shape.centre, n);
                if (e < best_error - 1e-12) {
                    best_error = e;
                    best = n;
                    moved = true;
                }
            }
        }
    }
    return Axis_Snap(best, 4.0);
}

int Support_Point(const HeadMesh& mesh, const std::vector<int>& band, Vec3 d) {
    int best = band.front();
    for (int i : band) {
        if (Dot(mesh.points[i], d) > Dot(mesh.points[best], d)) best = i;
    }
    return best;
}

// +1 when the mesh is open at its far end along `axis` (as a head cut off
// at the neck is at the bottom) and closed at the near end, -1 the other
// way round, 0 when both or neither end is open.
int Open_End(const HeadMesh& mesh, Vec3 axis, double size) {
    double low = kInfinity, high = -kInfinity;
    for (const Vec3& p : mesh.points) {
        low = std::min(low, Dot(p, axis));
        high = std::max(high, Dot(p, axis));
    }
    std::map<std::pair<int, int>, int> uses;
    for (const HeadTriangle& t : mesh.triangles) {
        for (int c = 0; c < 3; ++c) {
            const int a = t.corners[c], b = t.corners[(c + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    bool open_low = false, open_high = false;
    for (const auto& [edge, count] : uses) {
        if (count != 1) continue;
        const double along = 0.5 * (Dot(mesh.points[edge.first], axis) + Dot(mesh.points[edge.second], axis));
        open_low = open_low || along < low + 0.03 * size;
        open_high = open_high || along > high - 0.03 * size;
    }
    return open_high == open_low ? 0 : open_high ? 1 : -1;
}

// How far the front-most point along `d` stands out beyond every point
// farther than `reach` from it, and that point.
double Protrusion(const HeadMesh& mesh, const std::vector<int>& band, Vec3 d, double reach, int& tip) {
    double top = -kInfinity;
    tip = band.front();
    for (int i : band) {
        const double h = Dot(mesh.points[i], d);
        if (h > top) {
            top = h;
            tip = i;
        }
    }
    double rest = -kInfinity;
    const Vec3 t = mesh.points[tip];
    for (const Vec3& p : mesh.points) {
        if (Length(p - t) > reach) rest = std::max(rest, Dot(p, d));
    }
    return top - rest;
}

}  // namespace

bool Head_Frame_Find(const HeadMesh& mesh, const std::optional<Vec3>& front, HeadFrame& frame) {
    if (mesh.points.size() < 4 || mesh.triangles.empty()) {
        return false;
    }
    const Shape shape = Shape_Of(mesh);
    if (!(shape.size > 0.0)) {
        return false;
    }
    const Vec3 n = Mirror_Normal(mesh, shape, front);
    // The points on the mirror plane: the head's profile.
    std::vector<int> band;
    for (double width = 0.02; band.size() < 30 && width < 0.2; width *= 1.5) {
        band.clear();
        for (size_t i = 0; i < mesh.points.size(); ++i) {
            if (std::fabs(Dot(mesh.points[i] - shape.centre, n)) < width * shape.size) {
                band.push_back(static_cast<int>(i));
            }
        }
    }
    if (band.empty()) {
        return false;
    }
    const Vec3 e1 = Normalize(Cross(n, std::fabs(n.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    const Vec3 e2 = Cross(n, e1);
    Vec3 forward = front ? Normalize(*front - n * Dot(*front, n)) : e1;
    if (!front) {
        // The nose: the direction in the plane in which one point stands out most.
        double best = -kInfinity;
        for (int i = 0; i < 144; ++i) {
            const double t = 2.0 * kPi * i / 144.0;
            const Vec3 d = e1 * std::cos(t) + e2 * std::sin(t);
            int tip = 0;
            const double p = Protrusion(mesh, band, d, 0.1 * shape.size, tip);
            if (p > best) {
                best = p;
                forward = d;
            }
        }
        // The face around the nose faces on average the way the head looks:
        // the summed triangle normals there, turned into the mirror plane.
        const Vec3 tip = mesh.points[Support_Point(mesh, band, forward)];
        Vec3 facing;
        for (const HeadTriangle& t : mesh.triangles) {
            const Vec3 a = mesh.points[t.corners[0]], b = mesh.points[t.corners[1]],
                       c = mesh.points[t.corners[2]];
            if (Length((a + b + c) * (1.0 / 3.0) - tip) < 0.2 * shape.size) {
                facing = facing + Cross(b - a, c - a);
            }
        }
        facing = facing - n * Dot(facing, n);
        if (Length(facing) > 0.0) {
            facing = Normalize(facing);
            forward = Dot(facing, forward) < 0.0 ? facing * -1.0 : facing;
        }
        forward = Axis_Snap(forward, 12.0);
    }
    const int nose = Support_Point(mesh, band, forward);
    // Up: a head cut off at the neck is open at the bottom. Otherwise a head
    // is wider and deeper across the brow and skull than across the chin
    // and neck; only where that is unclear does the nose decide,
    // its profile falling back slowly toward the brow and steeply toward the
    // upper lip.
    Vec3 up = Cross(n, forward);
    const Vec3 tip = mesh.points[nose];
    struct Slab {
        double across[2] = {kInfinity, -kInfinity}, deep[2] = {kInfinity, -kInfinity};
        double Width() const { return std::max(0.0, across[1] - across[0]); }
        double Depth() const { return std::max(0.0, deep[1] - deep[0]); }
    } above, below;
    for (const Vec3& p : mesh.points) {
        const double along = Dot(p - tip, up) / shape.size;
        Slab* slab = along > 0.08 && along < 0.16 ? &above : along < -0.08 && along > -0.16 ? &below : nullptr;
        if (slab != nullptr) {
            const double across = Dot(p - tip, n), deep = Dot(p - tip, forward);
            slab->across[0] = std::min(slab->across[0], across);
            slab->across[1] = std::max(slab->across[1], across);
            slab->deep[0] = std::min(slab->deep[0], deep);
            slab->deep[1] = std::max(slab->deep[1], deep);
        }
    }
    auto contrast = [](double a, double b) { return a + b > 0.0 ? (a - b) / std::max(a, b) : 0.0; };
    const double score = contrast(above.Width(), below.Width()) + contrast(above.Depth(), below.Depth());
    if (const int open = Open_End(mesh, up, shape.size); open != 0) {
        if (open > 0) up = up * -1.0;
    } else if (std::fabs(score) > 0.1) {
        if (score < 0.0) up = up * -1.0;
    } else {
        double high = -kInfinity, low = -kInfinity;
        for (int i : band) {
            const Vec3 d = mesh.points[i] - tip;
            const double along = Dot(d, up) / shape.size, ahead = Dot(d, forward);
            if (along > 0.025 && along < 0.06) high = std::max(high, ahead);
            if (along < -0.025 && along > -0.06) low = std::max(low, ahead);
        }
        if (low > high) up = up * -1.0;
    }
    frame.forward = forward;
    frame.up = up;
    frame.right = Cross(forward, up);
    frame.nose = nose;
    return true;
}

bool Front_Parse(const std::string& text, Vec3& front) {
    const std::array<std::pair<const char*, Vec3>, 6> axes = {{{"+x", {1, 0, 0}},
                                                               {"-x", {-1, 0, 0}},
                                                               {"+y", {0, 1, 0}},
                                                               {"-y", {0, -1, 0}},
                                                               {"+z", {0, 0, 1}},
                                                               {"-z", {0, 0, -1}}}};
    for (const auto& [name, axis] : axes) {
        if (text == name) {
            front = axis;
            return true;
        }
    }
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream fields(spaced);
    fields.imbue(std::locale::classic());
    Vec3 v;
    std::string extra;
    if (!(fields >> v.x >> v.y >> v.z) || (fields >> extra) || !std::isfinite(Length(v)) ||
        !(Length(v) > 0.0)) {
        return false;
    }
    front = Normalize(v);
    return true;
}
