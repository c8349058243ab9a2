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

// About `count` spots spread over the triangles by area, each triangle's
// at fixed places of a low-discrepancy sequence.
std::vector<Vec3> Surface_Samples(const HeadMesh& mesh, size_t count) {
    double area = 0.0;
    for (const HeadTriangle& t : mesh.triangles) {
        const Vec3 a = mesh.points[t.corners[0]];
        area += Length(Cross(mesh.points[t.corners[1]] - a, mesh.points[t.corners[2]] - a));
    }
    std::vector<Vec3> samples;
    if (!(area > 0.0)) return samples;
    double owed = 0.0;
    size_t n = 0;
    for (const HeadTriangle& t : mesh.triangles) {
        const Vec3 a = mesh.points[t.corners[0]], b = mesh.points[t.corners[1]],
                   c = mesh.points[t.corners[2]];
        owed += static_cast<double>(count) * Length(Cross(b - a, c - a)) / area;
        for (; owed >= 1.0; owed -= 1.0, ++n) {
            double u = std::fmod(0.5 + 0.7548776662 * static_cast<double>(n), 1.0);
            double v = std::fmod(0.5 + 0.5698402910 * static_cast<double>(n), 1.0);
            if (u + v > 1.0) {
                u = 1.0 - u;
                v = 1.0 - v;
            }
            samples.push_back(a + (b - a) * u + (c - a) * v);
        }
    }
    return samples;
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

struct Plane {
    Vec3 normal;
    double offset = 0.0;  // of the plane from the origin along the normal
};

// The plane the head is most nearly mirrored in; with a forward axis given,
// only normals across it are tried. Each normal is tried at a few offsets
// around the centre, as a hat or a hairdo to one side moves the centre.
Plane Mirror_Plane(const HeadMesh& mesh, const Shape& shape, const std::optional<Vec3>& front) {
    // Spots spread evenly over the surface, not the points, so that a
    // coarse model's few corners do not decide.
    const std::vector<Vec3> grid_points = Surface_Samples(mesh, 20000);
    const std::vector<Vec3> coarse = Surface_Samples(mesh, 200);
    const std::vector<Vec3> fine = Surface_Samples(mesh, 600);
    const PointGrid grid(grid_points, 0.04 * shape.size);

    std::vector<Vec3> candidates;
    if (front) {
        const Vec3 f = *front;
        const Vec3 a = Normalize(Cross(f, std::fabs(f.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
        const Vec3 b = Cross(f, a);
        for (int i = 0; i < 180; ++i) {
            const double t = kPi * i / 180.0;
            candidates.push_back(a * std::cos(t) + b * std::sin(t));
        }
    } else {
        for (const Vec3& d : Sphere_Directions(1200)) {
            if (d.y >= 0.0) candidates.push_back(d);
        }
        // The coordinate axes themselves, so that an exact fit is found exactly.
        for (const Vec3& d : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) candidates.push_back(d);
    }
    const double shift = 0.025 * shape.size;
    Plane best{candidates.front(), 0.0};
    double best_error = kInfinity;
    for (const Vec3& n : candidates) {
        for (int k = -4; k <= 4; ++k) {
            const double offset = Dot(shape.centre, n) + k * shift;
            const double e = Mirror_Error(coarse, grid, n * offset, n);
            if (e < best_error) {
                best_error = e;
                best = {n, offset};
            }
        }
    }
    // Finer steps around the best, keeping across the given front.
    best_error = Mirror_Error(fine, grid, best.normal * best.offset, best.normal);
    for (double step = 0.03; step > 0.002; step *= 0.5) {
        bool moved = true;
        while (moved) {
            moved = false;
            const Vec3 a = Normalize(Cross(best.normal, std::fabs(best.normal.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
            const Vec3 b = Cross(best.normal, a);
            std::vector<Plane> tries;
            for (const Vec3& d : {a, a * -1.0, b, b * -1.0}) {
                Vec3 n = Normalize(best.normal + d * step);
                if (front) n = Normalize(n - *front * Dot(n, *front));
                tries.push_back({n, best.offset});
            }
            tries.push_back({best.normal, best.offset + step * shape.size});
            tries.push_back({best.normal, best.offset - step * shape.size});
            for (const Plane& plane : tries) {
                const double e = Mirror_Error(fine, grid, plane.normal * plane.offset, plane.normal);
                if (e < best_error - 1e-12) {
                    best_error = e;
                    best = plane;
                    moved = true;
                }
            }
        }
    }
    const Vec3 snapped = Axis_Snap(best.normal, 4.0);
    return {snapped, best.offset * Dot(snapped, best.normal)};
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
int Open_End(const HeadMesh& mesh, const std::vector<int>& border, Vec3 axis, double size) {
    double low = kInfinity, high = -kInfinity;
    for (const Vec3& p : mesh.points) {
        low = std::min(low, Dot(p, axis));
        high = std::max(high, Dot(p, axis));
    }
    bool open_low = false, open_high = false;
    for (int i : border) {
        const double along = Dot(mesh.points[i], axis);
        open_low = open_low || along < low + 0.03 * size;
        open_high = open_high || along > high - 0.03 * size;
    }
    return open_high == open_low ? 0 : open_high ? 1 : -1;
}

// The points on open borders: ends of edges that only one triangle uses.
std::vector<int> Border_Points(const HeadMesh& mesh) {
    std::map<std::pair<int, int>, int> uses;
    for (const HeadTriangle& t : mesh.triangles) {
        for (int c = 0; c < 3; ++c) {
            const int a = t.corners[c], b = t.corners[(c + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::vector<bool> on(mesh.points.size(), false);
    for (const auto& [edge, count] : uses) {
        if (count == 1) on[edge.first] = on[edge.second] = true;
    }
    std::vector<int> border;
    for (size_t i = 0; i < on.size(); ++i) {
        if (on[i]) border.push_back(static_cast<int>(i));
    }
    return border;
}

// How far the front-most point along `d` stands out beyond every point
// farther than `reach` from it, and that point; -infinity when the surface
// does not go on all round it.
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
    // A nose has face all round it; the corner of a rim or a chin does not.
    double rest = -kInfinity;
    const Vec3 t = mesh.points[tip];
    const Vec3 a = Normalize(Cross(d, std::fabs(d.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    const Vec3 b = Cross(d, a);
    std::array<bool, 8> around{};
    for (const Vec3& p : mesh.points) {
        const double distance = Length(p - t);
        if (distance <= reach) continue;
        rest = std::max(rest, Dot(p, d));
        if (distance < 2.0 * reach) {
            const double angle = std::atan2(Dot(p - t, b), Dot(p - t, a)) + kPi;
            around[std::min(7, static_cast<int>(angle / (2.0 * kPi) * 8.0))] = true;
        }
    }
    for (bool sector : around) {
        if (!sector) return -kInfinity;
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
    const Plane mirror = Mirror_Plane(mesh, shape, front);
    const Vec3 n = mirror.normal;
    // The points on the mirror plane, the head's profile, away from open
    // borders: the corner of a mask's chin or a neck's cut stands out too.
    const std::vector<int> border = Border_Points(mesh);
    std::vector<Vec3> border_points;
    for (int i : border) border_points.push_back(mesh.points[i]);
    const double border_gap = 0.04 * shape.size;
    const PointGrid border_grid(border_points, border_gap);
    std::vector<int> band;
    for (double width = 0.02; band.size() < 30 && width < 0.2; width *= 1.5) {
        band.clear();
        for (size_t i = 0; i < mesh.points.size(); ++i) {
            if (std::fabs(Dot(mesh.points[i], n) - mirror.offset) < width * shape.size &&
                !(border_grid.Nearest(mesh.points[i]) < border_gap)) {
                band.push_back(static_cast<int>(i));
            }
        }
    }
    if (band.empty()) {
        return false;
    }
    const Vec3 e1 = Normalize(Cross(n, std::fabs(n.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    const Vec3 e2 = Cross(n, e1);
    // A mask or a face without a back is a shell whose triangles mostly
    // face one way: its nose is sought only within 45 degrees of that.
    Vec3 normal_sum;
    double area = 0.0;
    for (const HeadTriangle& t : mesh.triangles) {
        const Vec3 a = mesh.points[t.corners[0]];
        const Vec3 normal = Cross(mesh.points[t.corners[1]] - a, mesh.points[t.corners[2]] - a);
        normal_sum = normal_sum + normal;
        area += Length(normal);
    }
    normal_sum = normal_sum - n * Dot(normal_sum, n);
    const bool shell = area > 0.0 && Length(normal_sum) > 0.3 * area;
    const Vec3 shell_axis = Normalize(normal_sum);
    Vec3 forward = front ? Normalize(*front - n * Dot(*front, n)) : e1;
    int nose = band.front();
    if (!front) {
        // The nose: the direction in the plane in which one point stands out most.
        double best = -kInfinity;
        for (int i = 0; i < 144; ++i) {
            const double t = 2.0 * kPi * i / 144.0;
            const Vec3 d = e1 * std::cos(t) + e2 * std::sin(t);
            if (shell && std::fabs(Dot(d, shell_axis)) < std::cos(kPi / 4.0)) continue;
            int tip = band.front();
            const double p = Protrusion(mesh, band, d, 0.1 * shape.size, tip);
            if (p > best) {
                best = p;
                forward = d;
                nose = tip;
            }
        }
        // The face around the nose faces on average the way the head looks:
        // the summed triangle normals there, turned into the mirror plane.
        const Vec3 tip = mesh.points[nose];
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
    // The nose tip stays the point that stood out most, which the turn to
    // the face's mean facing would otherwise move to the chin of a tilted face.
    if (front) nose = Support_Point(mesh, band, forward);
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
        Slab* slab = along > 0.08 && along < 0.25 ? &above : along < -0.08 && along > -0.25 ? &below : nullptr;
        if (slab != nullptr) {
            const double across = Dot(p - tip, n), deep = Dot(p - tip, forward);
            slab->across[0] = std::min(slab->across[0], across);
            slab->across[1] = std::max(slab->across[1], across);
            slab->deep[0] = std::min(slab->deep[0], deep);
            slab->deep[1] = std::max(slab->deep[1], deep);
        }
    }
    auto contrast = [](double a, double b) { return a + b > 0.0 ? (a - b) / std::max(a, b) : 0.0; };
    // A shell's depth is only its curve, which says nothing.
    const double score = contrast(above.Width(), below.Width()) +
                         (shell ? 0.0 : contrast(above.Depth(), below.Depth()));
    if (const int open = Open_End(mesh, border, up, shape.size); open != 0) {
        if (open > 0) up = up * -1.0;
    } else if (std::fabs(score) > 0.05) {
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
