// Builds the face model and its two textures.
//
// The surface comes from head_shape; the mesh samples it along rays from a
// point inside the head. Sample directions are spread by dart throwing with a
// spacing that is fine on the face and coarse at the back, plus hand-placed
// vertices for the lips, the eye openings and the expression handles. The
// hull of the directions triangulates them. Triangles inside the eye openings
// are dropped and a dark lining is added behind each opening so nothing shows
// through past the eyeballs.
//
// Face-front triangles map onto face.png by a planar projection along z;
// the rest of the head maps onto head.png by longitude/latitude.
//
// The program's camera sits on the model's -z side (it translates by -50
// along z and turns the scene 180 degrees about y). The head is modelled
// facing +z, which is easier to think about, and mirrored in the plane
// z = kEyeZ on output: the face then looks at the camera and the eye sockets
// stay exactly where the program puts the eyes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/model_writer.h"
#include "tools/common/output_dir.h"
#include "tools/common/png_writer.h"
#include "tools/common/vec.h"
#include "tools/gen_face/head_shape.h"
#include "tools/gen_face/sphere_hull.h"

namespace {

using head::kProjectionCentre;

constexpr int kFaceTexture = 0;
constexpr int kHeadTexture = 1;
const char* const kTexturePaths[] = {"data/textures/face.png", "data/textures/head.png"};
constexpr int kTextureSize = 512;
// face.png covers this rectangle of the x/y plane.
constexpr double kFaceLeft = -7.0, kFaceRight = 7.0, kFaceBottom = -10.5, kFaceTop = 10.5;
// head.png spans a little more than one turn so triangles across the back seam
// can use unwrapped longitudes without leaving [0, 1].
constexpr double kSeamMargin = 0.06;

// The expression handles the program moves, by vertex number. Side +1 is
// model +x, which the viewer sees on the left.
struct Handle {
    int index;
    double x, y;
};
const Handle kHandles[] = {
    {42, 2.6, 4.95},    // brow, +x
    {43, -2.6, 4.95},   // brow, -x
    {38, 2.12, -3.9},   // mouth corner, +x: moving it to +x widens the mouth
    {83, -2.12, -3.9},  // mouth corner, -x
    {10, 0.8, -3.62},   // upper lip, +x
    {58, -0.8, -3.62},  // upper lip, -x
    {16, 0.8, -4.5},    // lower lip, +x
    {63, -0.8, -4.5},   // lower lip, -x
};

// Extra fixed vertices around the mouth so the lips have clean rows either
// side of the painted mouth line (which no vertex sits on between the corners).
const head::Point2 kMouthRing[] = {
    {0.0, -2.75},  {1.3, -2.8},  {-1.3, -2.8},  {1.55, -3.72}, {-1.55, -3.72},
    {1.55, -4.33}, {-1.55, -4.33}, {0.0, -5.35}, {1.3, -5.3},  {-1.3, -5.3},
    {3.0, -3.45},  {-3.0, -3.45}, {3.0, -4.6},  {-3.0, -4.6},
};

// A wide ring around each brow handle, so raising it arches the whole brow
// instead of pulling out a spike.
const head::Point2 kBrowRing[] = {
    {1.15, 4.75}, {4.15, 4.55}, {1.8, 6.35}, {3.4, 6.3},
    {-1.15, 4.75}, {-4.15, 4.55}, {-1.8, 6.35}, {-3.4, 6.3},
};
constexpr double kBrowKeepOut = 1.45;

// The nose base: wings, the ridge under the tip and the corners where the
// wings meet the cheeks, which random samples resolve poorly.
const head::Point2 kNoseBase[] = {
    {0.0, -1.55}, {0.0, -1.05}, {0.55, -1.65}, {-0.55, -1.65}, {1.15, -1.25},
    {-1.15, -1.25}, {1.0, -0.6}, {-1.0, -0.6}, {1.3, -1.85}, {-1.3, -1.85},
};

constexpr int kOpeningPoints = 16;
struct EyeRing {
    int points;
    double scale_x, scale_y;
};
const EyeRing kEyeRings[] = {{kOpeningPoints, 1.0, 1.0}, {14, 1.45, 1.8}, {12, 2.0, 2.3}};
constexpr double kEyeKeepOut = 2.3;  // no random samples within this opening radius
constexpr double kLiningDepth = 5.2;
constexpr double kLiningBack = 4.7;

struct Sample {
    Vec3 pos;
    double keep_out = 0.0;  // fixed points: how close random samples may come
    double spacing = 0.0;   // random points: Spacing(pos)
    int eye_side = 0;  // +-1 for a point on an eye opening's edge
    int opening_slot = -1;
};

// xorshift64*: a fixed, portable sequence.
struct Random {
    uint64_t state = 0x2545F4914F6CDD1DULL;
    double Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<double>((state * 0x2545F4914F6CDD1DULL) >> 11) / 9007199254740992.0;
    }
};

double Segment_Distance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const double t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
    return Length(p - (a + ab * t));
}

// Wanted distance between neighbouring vertices around `p`.
double Spacing(Vec3 p) {
    double s = 1.8 - 0.75 * Smoothstep(0.0, 5.0, p.z);
    const double nose = Segment_Distance(p, {0.0, 3.4, 7.4}, {0.0, -1.3, 9.4});
    s = std::min(s, 0.55 + 0.5 * Smoothstep(0.6, 2.2, nose));
    const Vec3 ear = Vec3{std::fabs(p.x), p.y, p.z} - Vec3{6.8, 1.7, -1.1};
    s = std::min(s, 0.8 + 1.0 * Smoothstep(1.6, 3.2, Length(ear)));
    return s;
}

bool Fixed_Point(double x, double y, std::vector<Sample>& samples, std::string& error) {
    Vec3 hit;
    if (!head::Front_Hit(x, y, hit)) {
        error = "fixed vertex off the surface";
        return false;
    }
    samples.push_back({hit});
    return true;
}

bool Place_Samples(std::vector<Sample>& samples, std::vector<int>& handle_samples,
                   std::string& error) {
    for (const Handle& h : kHandles) {
        handle_samples.push_back(static_cast<int>(samples.size()));
        if (!Fixed_Point(h.x, h.y, samples, error)) return false;
    }
    samples[handle_samples[0]].keep_out = kBrowKeepOut;
    samples[handle_samples[1]].keep_out = kBrowKeepOut;
    for (const head::Point2& m : kMouthRing)
        if (!Fixed_Point(m.x, m.y, samples, error)) return false;
    for (const head::Point2& b : kBrowRing)
        if (!Fixed_Point(b.x, b.y, samples, error)) return false;
    for (const head::Point2& n : kNoseBase)
        if (!Fixed_Point(n.x, n.y, samples, error)) return false;
    for (int side : {1, -1})
        for (const EyeRing& ring : kEyeRings)
            for (int k = 0; k < ring.points; ++k) {
                const double tau = 2.0 * kPi * k / ring.points;
                const head::Point2 e = head::Eye_Opening(side, tau, ring.scale_x, ring.scale_y);
                if (!Fixed_Point(e.x, e.y, samples, error)) return false;
                if (ring.scale_x == 1.0) {
                    samples.back().eye_side = side;
                    samples.back().opening_slot = k;
                }
            }
    // Vertices on the crown and under the neck keep the texture's poles inside fans.
    samples.push_back({head::Radial_Hit({0.0, 1.0, 0.0})});
    samples.push_back({head::Radial_Hit({0.0, -1.0, 0.0})});

    const size_t fixed = samples.size();
    Random random;
    for (int attempt = 0; attempt < 40000; ++attempt) {
        const double z = 2.0 * random.Next() - 1.0;
        const double a = 2.0 * kPi * random.Next();
        const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
        const Vec3 p = head::Radial_Hit({r * std::cos(a), z, r * std::sin(a)});
        if (p.z > 4.0) {
            if (std::fabs(p.x) < 3.4 && p.y > -5.9 && p.y < -2.3) continue;
            if (head::Inside_Eye_Opening(p.x, p.y, kEyeKeepOut)) continue;
        }
        const double s = Spacing(p);
        bool free = true;
        for (size_t i = 0; i < samples.size() && free; ++i) {
            const double need = i < fixed ? std::max({s * 0.9, 0.8, samples[i].keep_out})
                                           : 0.5 * (s + samples[i].spacing);
            free = Length(samples[i].pos - p) >= need;
        }
        if (free) samples.push_back({p, 0.0, s});
    }
    return true;
}

struct Corner {
    double u, v;
};

Corner Face_Uv(Vec3 p) {
    return {(p.x - kFaceLeft) / (kFaceRight - kFaceLeft), (p.y - kFaceBottom) / (kFaceTop - kFaceBottom)};
}

void Direction_Angles(Vec3 p, double& lon, double& lat) {
    const Vec3 d = Normalize(p - kProjectionCentre);
    lon = std::atan2(d.x, d.z);
    lat = std::asin(std::clamp(d.y, -1.0, 1.0));
}

Corner Head_Uv(double lon, double lat) {
    return {kSeamMargin + (1.0 - 2.0 * kSeamMargin) * (lon + kPi) / (2.0 * kPi), lat / kPi + 0.5};
}

// A vertex can take the planar face texture if it faces the front and is the
// first surface seen along -z at its x/y, i.e. the texel there shows it.
bool Front_Mapped(Vec3 p) {
    if (p.z < 2.5 || p.x <= kFaceLeft + 0.3 || p.x >= kFaceRight - 0.3 || p.y <= kFaceBottom + 0.2 ||
        p.y >= kFaceTop - 0.2)
        return false;
    if (head::Normal(p).z < 0.2) return false;
    Vec3 seen;
    return head::Front_Hit(p.x, p.y, seen) && std::fabs(seen.z - p.z) < 0.05;
}

ModelTriangle Head_Triangle(const std::array<int, 3>& v, const std::vector<Vec3>& pos) {
    ModelTriangle t{kHeadTexture, 0, v, {}};
    std::array<double, 3> lon{}, lat{};
    for (int k = 0; k < 3; ++k) Direction_Angles(pos[v[k]], lon[k], lat[k]);
    // Across the back seam, carry the western corners over to the east.
    const auto [lo, hi] = std::minmax_element(lon.begin(), lon.end());
    if (*hi - *lo > kPi)
        for (double& l : lon)
            if (l < 0.0) l += 2.0 * kPi;
    // A pole corner takes the longitude of its neighbours.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(lat[k]) > 0.5 * kPi - 1e-6) lon[k] = 0.5 * (lon[(k + 1) % 3] + lon[(k + 2) % 3]);
    for (int k = 0; k < 3; ++k) {
        const Corner c = Head_Uv(lon[k], lat[k]);
        t.uv[2 * k] = c.u;
        t.uv[2 * k + 1] = c.v;
    }
    return t;
}

ModelTriangle Face_Triangle(const std::array<int, 3>& v, const std::vector<Vec3>& pos) {
    ModelTriangle t{kFaceTexture, 0, v, {}};
    for (int k = 0; k < 3; ++k) {
        const Corner c = Face_Uv(pos[v[k]]);
        t.uv[2 * k] = c.u;
        t.uv[2 * k + 1] = c.v;
    }
    return t;
}

bool Build_Mesh(ModelData& model, std::string& error) {
    std::vector<Sample> samples;
    std::vector<int> handle_samples;
    if (!Place_Samples(samples, handle_samples, error)) return false;

    std::vector<Vec3> pos, dirs;
    for (const Sample& s : samples) {
        pos.push_back(s.pos);
        dirs.push_back(Normalize(s.pos - kProjectionCentre));
    }
    const std::vector<std::array<int, 3>> hull = Sphere_Triangulate(dirs);
    if (hull.empty()) {
        error = "triangulation failed";
        return false;
    }

    // Every eye opening edge must be a mesh edge, or the hole would be ragged.
    std::set<std::pair<int, int>> edges;
    for (const auto& t : hull)
        for (int k = 0; k < 3; ++k) edges.insert(std::minmax(t[k], t[(k + 1) % 3]));
    std::vector<std::array<int, kOpeningPoints>> opening(2);
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i].eye_side != 0)
            opening[samples[i].eye_side > 0 ? 0 : 1][samples[i].opening_slot] = static_cast<int>(i);
    for (const auto& ring : opening)
        for (int k = 0; k < kOpeningPoints; ++k)
            if (edges.count(std::minmax(ring[k], ring[(k + 1) % kOpeningPoints])) == 0) {
                error = "an eye opening edge is missing from the triangulation";
                return false;
            }

    std::vector<char> front(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) front[i] = Front_Mapped(pos[i]) ? 1 : 0;
    std::vector<ModelTriangle> triangles;
    for (const auto& t : hull) {
        const int side = samples[t[0]].eye_side;
        if (side != 0 && samples[t[1]].eye_side == side && samples[t[2]].eye_side == side) continue;
        const bool flat = front[t[0]] && front[t[1]] && front[t[2]];
        triangles.push_back(flat ? Face_Triangle(t, pos) : Head_Triangle(t, pos));
    }

    // The socket lining: a short dark tube back from each opening, closed by a fan.
    for (int e = 0; e < 2; ++e) {
        const int first = static_cast<int>(pos.size());
        for (int k = 0; k < kOpeningPoints; ++k) {
            const Vec3 rim = pos[opening[e][k]];
            pos.push_back({rim.x, rim.y, kLiningDepth});
        }
        const int back = static_cast<int>(pos.size());
        pos.push_back({e == 0 ? head::kEyeX : -head::kEyeX, head::kEyeY, kLiningBack});
        for (int k = 0; k < kOpeningPoints; ++k) {
            const int n = (k + 1) % kOpeningPoints;
            triangles.push_back(Face_Triangle({opening[e][k], opening[e][n], first + n}, pos));
            triangles.push_back(Face_Triangle({opening[e][k], first + n, first + k}, pos));
            triangles.push_back(Face_Triangle({first + k, first + n, back}, pos));
        }
    }

    // Renumber so each handle lands on its fixed vertex number.
    const int count = static_cast<int>(pos.size());
    std::vector<int> order(count, -1);
    std::vector<char> placed(count, 0);
    for (size_t h = 0; h < std::size(kHandles); ++h) {
        order[kHandles[h].index] = handle_samples[h];
        placed[handle_samples[h]] = 1;
    }
    int next = 0;
    for (int& slot : order) {
        if (slot >= 0) continue;
        while (placed[next]) ++next;
        slot = next++;
    }
    std::vector<int> new_index(count);
    for (int i = 0; i < count; ++i) new_index[order[i]] = i;
    for (int i = 0; i < count; ++i) {
        const Vec3 p = pos[order[i]];
        model.points.push_back({p.x, p.y, 2.0 * head::kEyeZ - p.z});
    }
    for (ModelTriangle& t : triangles) {
        for (int& c : t.corners) c = new_index[c];
    }
    // One run per texture: the program draws in file order and rebinds (ending
    // its begin/end pair) at every texture change. Every triangle is opaque and
    // depth-tested, so the order does not change the picture.
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const ModelTriangle& a, const ModelTriangle& b) { return a.texture < b.texture; });
    model.triangles = std::move(triangles);
    for (const char* path : kTexturePaths) model.textures.push_back(path);
    return true;
}

void Put_Pixel(RgbaImage& image, int x, int y, Vec3 c) {
    uint8_t* px = image.at(x, y);
    px[0] = To_Byte(c.x);
    px[1] = To_Byte(c.y);
    px[2] = To_Byte(c.z);
    px[3] = 255;
}

RgbaImage Paint_Face() {
    RgbaImage image(kTextureSize, kTextureSize);
    for (int row = 0; row < kTextureSize; ++row)
        for (int col = 0; col < kTextureSize; ++col) {
            const double x = kFaceLeft + (kFaceRight - kFaceLeft) * (col + 0.5) / kTextureSize;
            const double y = kFaceTop - (kFaceTop - kFaceBottom) * (row + 0.5) / kTextureSize;
            Vec3 hit;
            Vec3 c = {0.0, 0.0, 0.0};
            if (head::Front_Hit(x, y, hit)) c = head::Shade(hit);
            Put_Pixel(image, col, row, c);
        }
    return image;
}

RgbaImage Paint_Head() {
    RgbaImage image(kTextureSize, kTextureSize);
    for (int row = 0; row < kTextureSize; ++row)
        for (int col = 0; col < kTextureSize; ++col) {
            const double u = (col + 0.5) / kTextureSize;
            const double lat = (0.5 - (row + 0.5) / kTextureSize) * kPi;
            const double lon = (u - kSeamMargin) / (1.0 - 2.0 * kSeamMargin) * 2.0 * kPi - kPi;
            const Vec3 dir = {std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            Put_Pixel(image, col, row, head::Shade(head::Radial_Hit(dir)));
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    if (!Output_Dirs_Prepare(argc, argv, root)) return 2;
    std::string error;
    ModelData model;
    if (!Build_Mesh(model, error) || !Model_Write(root + "/models/face.dat", model, error) ||
        !Png_Write(root + "/textures/face.png", Paint_Face(), error) ||
        !Png_Write(root + "/textures/head.png", Paint_Head(), error)) {
        std::fprintf(stderr, "gen_face: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
