/*
 * Builds a Delaunay triangulation by incremental Bowyer-Watson insertion. The points are copied
 * and three far-off corners of an enclosing triangle are appended. Each input point in turn
 * removes every triangle whose circumcircle holds it and joins the boundary edges of that hole to
 * itself. At the end, triangles that use a corner are dropped, so the remaining indices refer to
 * the input only.
 */
#include "tools/photo/triangulate.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Twice the signed area of o, a, b, which is positive when b lies to the left of the line from o
// to a (counter-clockwise in a y-up plane).
double Cross(FacePoint o, FacePoint a, FacePoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// True if `p` lies strictly inside the circumcircle of the counter-clockwise
// triangle a, b, c.
bool In_Circle(FacePoint a, FacePoint b, FacePoint c, FacePoint p) {
    const double ax = a.x - p.x, ay = a.y - p.y;
    const double bx = b.x - p.x, by = b.y - p.y;
    const double cx = c.x - p.x, cy = c.y - p.y;
    // This is the determinant of the points lifted onto a paraboloid, and its sign is only
    // meaningful for a counter-clockwise a, b, c; values up to 1e-12, including points exactly on
    // the circle, count as outside.
    const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                       (cx * cx + cy * cy) * (ax * by - bx * ay);
    return det > 1e-12;
}

}  // namespace

std::vector<std::array<int, 3>> Delaunay_Triangulate(std::span<const FacePoint> input) {
    const int count = static_cast<int>(input.size());
    if (count < 3) return {};
    std::vector<FacePoint> points(input.begin(), input.end());
    double low_x = points[0].x, high_x = low_x, low_y = points[0].y, high_y = low_y;
    for (const FacePoint& p : points) {
        low_x = std::min(low_x, p.x);
        high_x = std::max(high_x, p.x);
        low_y = std::min(low_y, p.y);
        high_y = std::max(high_y, p.y);
    }
    // A triangle far enough out to hold every point.
    const double span = std::max({high_x - low_x, high_y - low_y, 1e-9}) * 20.0;
    const double mid_x = 0.5 * (low_x + high_x), mid_y = 0.5 * (low_y + high_y);
    points.push_back({mid_x - span, mid_y - span});
    points.push_back({mid_x + span, mid_y - span});
    points.push_back({mid_x, mid_y + span});

    // The corners take indices count to count+2, and their order is counter-clockwise, which
    // In_Circle needs.
    std::vector<std::array<int, 3>> triangles = {{count, count + 1, count + 2}};
    for (int i = 0; i < count; ++i) {
        const FacePoint p = points[i];
        // Remove every triangle whose circumcircle holds p; the edges used by
        // exactly one removed triangle bound the hole that p now fills.
        std::map<std::pair<int, int>, int> edges;
        std::vector<std::array<int, 3>> kept;
        for (const auto& t : triangles) {
            if (In_Circle(points[t[0]], points[t[1]], points[t[2]], p)) {
                for (int k = 0; k < 3; ++k) {
                    const int a = t[k], b = t[(k + 1) % 3];
                    // Both directions of an edge share one key, so an edge shared by two removed
                    // triangles counts 2.
                    ++edges[{std::min(a, b), std::max(a, b)}];
                }
            } else {
                kept.push_back(t);
            }
        }
        // No circumcircle holds p, for instance when p repeats an earlier point that lies exactly
        // on the circles.
        if (edges.empty()) continue;  // a duplicate point
        for (const auto& t : triangles) {
            if (!In_Circle(points[t[0]], points[t[1]], points[t[2]], p)) continue;
            for (int k = 0; k < 3; ++k) {
                const int a = t[k], b = t[(k + 1) % 3];
                if (edges[{std::min(a, b), std::max(a, b)}] != 1) continue;
                // Only edges with p on their left are joined, which keeps each new triangle
                // counter-clockwise.
                if (Cross(points[a], points[b], p) > 0.0) kept.push_back({a, b, i});
            }
        }
        triangles = std::move(kept);
    }
    std::vector<std::array<int, 3>> result;
    for (const auto& t : triangles) {
        // Triangles that touch any corner are dropped, so collinear input leaves nothing.
        if (t[0] < count && t[1] < count && t[2] < count) result.push_back(t);
    }
    return result;
}
