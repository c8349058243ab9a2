// Texture coordinates and the painted skin for untextured triangles.
#include "tools/import/skin_bake.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Toward the light in face space: the face looks along -z, and the view's
// half turn shows +x on the left of the screen.
const Vec3 kLight = Normalize(Vec3{0.5, 0.6, -0.75});
// The weakest shading, for surfaces turned away from the light; a corner facing the light straight
// on gets 0.34 + 0.78 = 1.12, which Clamp01 in shade_of caps at the full skin colour.
constexpr double kAmbient = 0.34;
constexpr double kDiffuse = 0.78;
// Hollows this deep (in face units, where the eyes are 5.2 apart) get the
// full darkening.
constexpr double kCavityDepth = 0.35;
// A hollow at or past kCavityDepth keeps 1 - 0.55 = 45% of its light.
constexpr double kCavityDarkening = 0.55;
// Each pass replaces every point by the mean of its neighbours, so more passes pull the smoothed
// surface further out of deep hollows and darken them more.
constexpr int kSmoothingPasses = 10;

// Returns -1 for any character that is not a hex digit, which the caller treats as a parse
// failure.
int Hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One baked triangle corner: its position in texels and its shaded colour, each channel in 0..1.
struct Corner {
    double x, y;  // texel coordinates
    double shade[3];
};

}  // namespace

// Strips at most one leading '#', then needs exactly six hex digits; "#D9A07E" gives 0xD9 = 13 *
// 16 + 9 = 217 for red. Channels are stored as they parse, so a failure at a later pair leaves the
// earlier channels already changed.
bool Skin_Colour_Parse(const std::string& text, std::array<uint8_t, 3>& colour) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (digits.size() != 6) return false;
    for (int i = 0; i < 3; ++i) {
        const int high = Hex_Digit(digits[2 * i]), low = Hex_Digit(digits[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        colour[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// Places every point in face space, builds area-weighted normals and neighbour lists from all
// triangles, and smooths positions. It then unwraps and rasterises only the untextured triangles
// into `image` with per-texel priority. Last, it spreads colour into the gaps.
bool Skin_Bake(HeadMesh& mesh, const Placement& placement, std::array<uint8_t, 3> skin,
               int image_index, RgbaImage& image) {
    std::vector<size_t> baked;
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        if (mesh.triangles[t].image < 0) baked.push_back(t);
    }
    // Returning here leaves `image` and the mesh untouched.
    if (baked.empty()) return false;

    const size_t count = mesh.points.size();
    std::vector<Vec3> q(count);
    for (size_t i = 0; i < count; ++i) q[i] = Placement_Apply(placement, mesh.points[i]);

    // Smooth normals and positions from the whole surface.
    std::vector<Vec3> normal(count);
    // A neighbour appears once for every triangle the two points share, so a point's mean weights
    // each neighbour by its shared triangles.
    std::vector<std::vector<int>> neighbours(count);
    for (const HeadTriangle& t : mesh.triangles) {
        const Vec3 a = q[t.corners[0]], b = q[t.corners[1]], c = q[t.corners[2]];
        // The cross product is left unnormalised, so larger triangles count more in each point's
        // normal.
        const Vec3 n = Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) {
            normal[t.corners[k]] = normal[t.corners[k]] + n;
            neighbours[t.corners[k]].push_back(t.corners[(k + 1) % 3]);
            neighbours[t.corners[k]].push_back(t.corners[(k + 2) % 3]);
        }
    }
    // Centre and height come only from baked triangles, with each shared corner counted once per
    // triangle.
    Vec3 centre;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (size_t t : baked) {
        for (int k : mesh.triangles[t].corners) {
            centre = centre + q[k] * (1.0 / (3.0 * static_cast<double>(baked.size())));
            low = std::min(low, q[k].y);
            high = std::max(high, q[k].y);
        }
    }
    // Normals point out of the head whichever way the file winds its triangles.
    double outward = 0.0;
    // A negative sum means most normals point toward the centre, so all of them are flipped.
    for (size_t i = 0; i < count; ++i) outward += Dot(normal[i], q[i] - centre);
    for (Vec3& n : normal) n = Normalize(outward < 0.0 ? n * -1.0 : n);
    std::vector<Vec3> smooth = q;
    // Each pass reads only the previous pass's positions, so the order in which points are visited
    // does not matter.
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        std::vector<Vec3> next = smooth;
        for (size_t i = 0; i < count; ++i) {
            // A point in no triangle keeps its position.
            if (neighbours[i].empty()) continue;
            Vec3 sum;
            for (int j : neighbours[i]) sum = sum + smooth[j];
            next[i] = sum * (1.0 / static_cast<double>(neighbours[i].size()));
        }
        smooth = std::move(next);
    }
    // hollow measures how far the smoothed surface lies outward of the point along its normal. For
    // example, a point 0.35 inside with its normal at right angles to the light gets 0.34 * (1 -
    // 0.55) = 0.153 of the skin colour.
    auto shade_of = [&](int i, double out[3]) {
        const double light = kAmbient + kDiffuse * std::max(0.0, Dot(normal[i], kLight));
        const double hollow = Clamp01(Dot(normal[i], smooth[i] - q[i]) / kCavityDepth);
        const double level = light * (1.0 - kCavityDarkening * hollow);
        for (int c = 0; c < 3; ++c) out[c] = Clamp01(skin[c] / 255.0 * level);
    };

    // Around the vertical axis through the head, the face (-z) in the middle.
    const double height = std::max(high - low, 1e-12);
    // atan2 spans -pi..pi, so u spans 0..1, with the back seam at 0 and 1. A point straight in
    // front of the centre gives atan2(0, positive) = 0, so u = 0.5.
    auto u_of = [&](Vec3 p) { return 0.5 + std::atan2(p.x - centre.x, -(p.z - centre.z)) / (2.0 * kPi); };
    // v maps the baked height onto 0.01..0.99, keeping a margin off the top and bottom edges.
    auto v_of = [&](Vec3 p) { return 0.01 + 0.98 * (p.y - low) / height; };

    const int side = kSkinTextureSide;
    image = RgbaImage(side, side);
    // -2 is below any facing value, which lies in -1..1, so the first triangle to reach a texel
    // always wins it.
    std::vector<double> priority(static_cast<size_t>(side) * side, -2.0);
    for (size_t t : baked) {
        HeadTriangle& triangle = mesh.triangles[t];
        Corner corner[3];
        double us[3];
        for (int k = 0; k < 3; ++k) us[k] = u_of(q[triangle.corners[k]]);
        // A triangle across the back seam keeps its corners together; the
        // image repeats past its edge.
        if (std::max({us[0], us[1], us[2]}) - std::min({us[0], us[1], us[2]}) > 0.5) {
            // Corners 0.98 and 0.02 become 0.98 and 1.02, a spread of 0.04 instead of 0.96.
            for (double& u : us) u += u < 0.5 ? 1.0 : 0.0;
        }
        // The horizontal direction from the vertical axis toward the triangle, along which the
        // unwrap looks.
        Vec3 radial;
        for (int k = 0; k < 3; ++k) {
            const int i = triangle.corners[k];
            triangle.uv[2 * k] = us[k];
            triangle.uv[2 * k + 1] = v_of(q[i]);
            // After the seam shift, x may pass `side`; the raster wraps it back below.
            corner[k].x = us[k] * side;
            // Rows run downward while v runs upward, so v = 1 lands on row 0.
            corner[k].y = (1.0 - triangle.uv[2 * k + 1]) * side;
            shade_of(i, corner[k].shade);
            radial = radial + Vec3{q[i].x - centre.x, 0.0, q[i].z - centre.z};
        }
        // The triangle gets its uv and image index even when the degenerate check below skips its
        // painting.
        triangle.image = image_index;
        // Where folds overlap in the unwrap, the side facing out wins.
        const Vec3 pa = q[triangle.corners[0]], pb = q[triangle.corners[1]],
                   pc = q[triangle.corners[2]];
        // The cosine between the triangle's outward normal and the radial direction: 1 for a patch
        // seen head-on by the unwrap, negative for a fold turned inward.
        const double facing = Dot(Normalize(Cross(pb - pa, pc - pa)) * (outward < 0.0 ? -1.0 : 1.0),
                                  Normalize(radial));
        // Twice the signed texel area; its sign follows the winding, and dividing by it keeps
        // inside weights positive for either winding.
        const double area = (corner[1].x - corner[0].x) * (corner[2].y - corner[0].y) -
                            (corner[2].x - corner[0].x) * (corner[1].y - corner[0].y);
        if (std::fabs(area) < 1e-12) continue;
        // Columns are not clamped, because texels past either side wrap; rows are clamped to the
        // image.
        const int x0 = static_cast<int>(std::floor(std::min({corner[0].x, corner[1].x, corner[2].x}))) - 1;
        const int x1 = static_cast<int>(std::ceil(std::max({corner[0].x, corner[1].x, corner[2].x}))) + 1;
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({corner[0].y, corner[1].y, corner[2].y}))) - 1);
        const int y1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({corner[0].y, corner[1].y, corner[2].y}))) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                double w[3];
                for (int k = 0; k < 3; ++k) {
                    const Corner& p1 = corner[(k + 1) % 3];
                    const Corner& p2 = corner[(k + 2) % 3];
                    // Edge function of the side opposite corner k over the area: the barycentric
                    // weight of corner k, with the three summing to 1.
                    w[k] = ((p2.x - p1.x) * (py - p1.y) - (px - p1.x) * (p2.y - p1.y)) / area;
                }
                // Half a texel of slack, so that no texel between two triangles is missed.
                const double slack = 0.7 / std::sqrt(std::fabs(area));
                if (w[0] < -slack || w[1] < -slack || w[2] < -slack) continue;
                // x = -1 becomes side - 1, and x = side + 3 becomes 3.
                const int wrapped = ((x % side) + side) % side;
                const size_t at = static_cast<size_t>(y) * side + wrapped;
                // Only a strictly better facing replaces a texel; on a tie the earlier triangle
                // keeps it.
                if (facing <= priority[at]) continue;
                priority[at] = facing;
                uint8_t* out = image.at(wrapped, y);
                for (int c = 0; c < 3; ++c) {
                    // Clamped and renormalised weights give texels in the slack margin the nearest
                    // edge's colour instead of an extrapolated one.
                    const double s = Clamp01(w[0]) * corner[0].shade[c] + Clamp01(w[1]) * corner[1].shade[c] +
                                     Clamp01(w[2]) * corner[2].shade[c];
                    const double total = Clamp01(w[0]) + Clamp01(w[1]) + Clamp01(w[2]);
                    out[c] = To_Byte(total > 0.0 ? s / total : corner[0].shade[c]);
                }
                out[3] = 255;
            }
        }
    }
    // Texels no triangle covers take their neighbours' colour, so that
    // filtering at a triangle's edge never brings in black.
    for (int pass = 0; pass < 4; ++pass) {
        // Each pass reads the previous image, so gaps fill inward by one texel per pass, four in
        // all. Alpha 0 marks an unpainted texel; left and right neighbours wrap across the seam,
        // upper and lower ones do not.
        RgbaImage next = image;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (image.at(x, y)[3] != 0) continue;
                int sum[3] = {0, 0, 0}, found = 0;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = (x + dx + side) % side, ny = y + dy;
                    if (ny < 0 || ny >= side || image.at(nx, ny)[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += image.at(nx, ny)[c];
                    ++found;
                }
                if (found == 0) continue;
                for (int c = 0; c < 3; ++c) next.at(x, y)[c] = static_cast<uint8_t>(sum[c] / found);
                next.at(x, y)[3] = 255;
            }
        }
        image = std::move(next);
    }
    // Texels still unpainted get the skin colour times 0.68, capped at 255; a red of 217 gives
    // 147.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* out = image.at(x, y);
            if (out[3] != 0) continue;
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(skin[c] * kAmbient * 2.0 > 255 ? 255 : skin[c] * kAmbient * 2.0);
            out[3] = 255;
        }
    }
    return true;
}
