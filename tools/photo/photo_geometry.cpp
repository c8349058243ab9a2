/*
 * Fits and applies affine maps and measures signed distance to a polygon. Affine_Fit builds the
 * least-squares normal equations once, one 3x3 matrix shared by both output coordinates, and
 * solves them by Cramer's rule; Affine_Apply evaluates the fitted map. Polygon_Depth combines an
 * even-odd crossing test with the nearest distance to any edge.
 */
#include "tools/photo/photo_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

FacePoint Affine_Apply(const Affine& map, FacePoint p) {
    return {map.a * p.x + map.b * p.y + map.c, map.d * p.x + map.e * p.y + map.f};
}

// Mismatched sizes or fewer than three points fail before `map` is touched.
bool Affine_Fit(std::span<const FacePoint> from, std::span<const FacePoint> to, Affine& map) {
    if (from.size() != to.size() || from.size() < 3) return false;
    // Normal equations: the same 3x3 matrix for both output coordinates.
    double m[3][3] = {};
    // m sums v vᵀ for v = (x, y, 1); rx and ry sum v times the target x and y.
    double rx[3] = {}, ry[3] = {};
    for (size_t i = 0; i < from.size(); ++i) {
        const double v[3] = {from[i].x, from[i].y, 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m[r][c] += v[r] * v[c];
            rx[r] += v[r] * to[i].x;
            ry[r] += v[r] * to[i].y;
        }
    }
    auto det3 = [](const double q[3][3]) {
        return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
               q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    };
    const double det = det3(m);
    double scale = 0.0;
    for (const auto& row : m)
        for (double v : row) scale = std::max(scale, std::fabs(v));
    // det is cubic in m's entries, so the tolerance scales with the largest entry cubed and does
    // not depend on the pixel scale. Collinear points give a zero determinant: (0,0), (1,0), (2,0)
    // leave m's y row all zero, so det is 0 and the fit fails.
    if (!std::isfinite(det) || std::fabs(det) <= 1e-12 * scale * scale * scale) return false;
    // Cramer's rule, one column of m replaced by the right-hand side at a time.
    auto solve = [&](const double rhs[3], double out[3]) {
        for (int k = 0; k < 3; ++k) {
            double q[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) q[r][c] = c == k ? rhs[r] : m[r][c];
            out[k] = det3(q) / det;
        }
    };
    double px[3], py[3];
    solve(rx, px);
    solve(ry, py);
    // `map` is written only on success.
    map = {px[0], px[1], px[2], py[0], py[1], py[2]};
    return true;
}

double Polygon_Depth(std::span<const FacePoint> polygon, FacePoint p) {
    bool inside = false;
    double nearest = std::numeric_limits<double>::infinity();
    // j starts at the last vertex, so the first edge joins the last point to the first and closes
    // the outline.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const FacePoint a = polygon[j], b = polygon[i];
        // A horizontal edge (a.y == b.y) fails the straddle test first, so the division never sees
        // a zero denominator.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        const double ex = b.x - a.x, ey = b.y - a.y;
        // t projects p onto the edge, clamped to the segment; the 1e-18 floor keeps a zero-length
        // edge from dividing by zero.
        const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / std::max(ex * ex + ey * ey, 1e-18), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(p.x - (a.x + ex * t), p.y - (a.y + ey * t)));
    }
    // A point exactly on the outline gives 0 whichever way the crossing test falls.
    return inside ? nearest : -nearest;
}
