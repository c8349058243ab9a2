// The photo-to-texture warp, the tone match and the checks on the landmarks.
#include "tools/photo/face_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "tools/photo/eye_tint.h"
#include "tools/photo/face_layout.h"
#include "tools/photo/photo_geometry.h"
#include "tools/photo/triangulate.h"

namespace {

// Beyond this the nose tip, measured from the midpoint of the eyes along
// their line, shows a head turned more than about 20 degrees.
constexpr double kMaxNoseOffset = 0.17;
// Least ratio of the jaw's two halves (nose bridge to each end of the jaw).
constexpr double kMinJawRatio = 0.55;
// The photo is box-filtered down to at most this many pixels per texel
// before sampling, so a large photo does not alias.
constexpr double kMaxPhotoPerTexel = 1.5;

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;
};

double Luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

uint8_t To_Byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

double Smooth(double e0, double e1, double v) {
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

bool View_Valid(const RgbaView& view) {
    return view.pixels != nullptr && view.width > 0 && view.height > 0 && view.width <= 1 << 15 &&
           view.height <= 1 << 15;
}

// An integer box-filtered copy of `photo`, `factor` pixels to one.
RgbaPixels Box_Shrink(const RgbaView& photo, int factor) {
    RgbaPixels out;
    out.width = std::max(1, photo.width / factor);
    out.height = std::max(1, photo.height / factor);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    std::vector<uint32_t> sums(static_cast<size_t>(out.width) * 3);
    for (int y = 0; y < out.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < factor; ++dy) {
            const uint8_t* row = photo.pixels + (static_cast<size_t>(y) * factor + dy) * photo.width * 4;
            for (int x = 0; x < out.width * factor; ++x) {
                uint32_t* s = &sums[static_cast<size_t>(x / factor) * 3];
                s[0] += row[x * 4];
                s[1] += row[x * 4 + 1];
                s[2] += row[x * 4 + 2];
            }
        }
        const uint32_t area = static_cast<uint32_t>(factor * factor);
        uint8_t* dst = &out.pixels[static_cast<size_t>(y) * out.width * 4];
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) dst[x * 4 + c] = static_cast<uint8_t>((sums[x * 3 + c] + area / 2) / area);
    }
    return out;
}

// Bilinear sample with pixel centres at whole coordinates, clamped to the edge.
Rgb Sample(const RgbaView& image, double x, double y) {
    x = std::clamp(x, 0.0, image.width - 1.0);
    y = std::clamp(y, 0.0, image.height - 1.0);
    const int x0 = std::min(static_cast<int>(x), image.width - 1);
    const int y0 = std::min(static_cast<int>(y), image.height - 1);
    const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int px, int py, int c) {
        return static_cast<double>(image.pixels[(static_cast<size_t>(py) * image.width + px) * 4 + c]);
    };
    Rgb out;
    double* channels[3] = {&out.r, &out.g, &out.b};
    for (int c = 0; c < 3; ++c) {
        const double top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
        const double bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
        *channels[c] = top + (bottom - top) * fy;
    }
    return out;
}

Rgb Pixel(const uint8_t* p) { return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])}; }

// Calls visit(x, y, wa, wb, wc) for each texel of a width x height image whose
// centre lies inside the triangle abc (within `slack`, in barycentric weight),
// with the centre's weights. Degenerate triangles visit nothing.
template <typename Visit>
void Triangle_Texels(FacePoint a, FacePoint b, FacePoint c, int width, int height, double slack,
                     Visit visit) {
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-12) return;
    const int x_low = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x_high = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y_low = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y_high = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y_low; y <= y_high; ++y)
        for (int x = x_low; x <= x_high; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            const double wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            const double wc = 1.0 - wa - wb;
            if (wa < slack || wb < slack || wc < slack) continue;
            visit(x, y, wa, wb, wc);
        }
}

// The photo warped into the face texture's texels (RGB), by the triangles of
// the layout and the matching photo points.
std::vector<Rgb> Warp(const RgbaView& photo, std::span<const FacePoint> layout, std::span<const FacePoint> source,
                      int width, int height) {
    std::vector<Rgb> out(static_cast<size_t>(width) * height);
    std::vector<FacePoint> target;
    for (const FacePoint& p : layout) target.push_back(face_layout::To_Texel(p, width, height));
    for (const auto& t : Delaunay_Triangulate(layout)) {
        const FacePoint sa = source[t[0]], sb = source[t[1]], sc = source[t[2]];
        constexpr double kEdge = -1e-9;
        Triangle_Texels(target[t[0]], target[t[1]], target[t[2]], width, height, kEdge,
                        [&](int x, int y, double wa, double wb, double wc) {
                            // Pixel centres sit at integer + 0.5 in landmark coordinates.
                            const double sx = wa * sa.x + wb * sb.x + wc * sc.x - 0.5;
                            const double sy = wa * sa.y + wb * sb.y + wc * sc.y - 0.5;
                            out[static_cast<size_t>(y) * width + x] = Sample(photo, sx, sy);
                        });
    }
    return out;
}

// How much of the photo shows at the model-plane point `m`: all of it
// inside the face outline, fading out beyond it, none inside the eye
// openings (the shipped texture there lines the sockets).
double Photo_Alpha(FacePoint m) {
    const FaceLandmarks& layout = face_layout::Landmarks();
    double a = Smooth(-face_layout::kFeather, 0.0, Polygon_Depth(face_layout::Outline(), m));
    for (int first : {36, 42}) {
        if (a <= 0.0) break;
        const std::span<const FacePoint> eye(&layout[first], 6);
        a *= 1.0 - Smooth(-0.16, -0.04, Polygon_Depth(eye, m));
    }
    return a;
}

std::vector<double> Photo_Alpha(int width, int height) {
    std::vector<double> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y) * width + x] =
                Photo_Alpha(face_layout::From_Texel({x + 0.5, y + 0.5}, width, height));
    return alpha;
}

// Paints the new face texture onto the head texture where head-textured
// triangles face the camera, as far as the photo reaches.
void Head_Paint(std::span<const HeadTriangle> triangles, const RgbaPixels& face, RgbaPixels& head) {
    const RgbaView face_view = {face.pixels.data(), face.width, face.height};
    for (const HeadTriangle& t : triangles) {
        // A texel's width of slack, so the triangles' shared edges get painted.
        constexpr double kSlack = -0.05;
        Triangle_Texels(t.texel[0], t.texel[1], t.texel[2], head.width, head.height, kSlack,
                        [&](int x, int y, double wa, double wb, double wc) {
                            const FacePoint m = {wa * t.plane[0].x + wb * t.plane[1].x + wc * t.plane[2].x,
                                                 wa * t.plane[0].y + wb * t.plane[1].y + wc * t.plane[2].y};
                            const double alpha = Photo_Alpha(m);
                            if (alpha <= 0.0) return;
                            const FacePoint f = face_layout::To_Texel(m, face.width, face.height);
                            const Rgb colour = Sample(face_view, f.x - 0.5, f.y - 0.5);
                            uint8_t* p = &head.pixels[(static_cast<size_t>(y) * head.width + x) * 4];
                            p[0] = To_Byte(p[0] + (colour.r - p[0]) * alpha);
                            p[1] = To_Byte(p[1] + (colour.g - p[1]) * alpha);
                            p[2] = To_Byte(p[2] + (colour.b - p[2]) * alpha);
                        });
    }
}

// The lips keep the person's shape: the mouth corners stay on the corner
// handles, the other lip points sit around them as in the photo, scaled to
// the model's mouth width. Forcing them onto the painted lips would arch a
// smile's straight upper lip and close an open mouth, and the features
// between would no longer read as the person's mouth.
void Lips_Follow_Photo(const FaceLandmarks& photo, std::vector<FacePoint>& target) {
    const FacePoint left = photo[48], right = photo[54];
    const FacePoint centre = {0.5 * (left.x + right.x), 0.5 * (left.y + right.y)};
    const double half = 0.5 * std::hypot(right.x - left.x, right.y - left.y);
    if (!(half > 0.0)) return;
    const FacePoint across = {(right.x - left.x) / (2.0 * half), (right.y - left.y) / (2.0 * half)};
    const FacePoint down = {-across.y, across.x};
    const FacePoint model_left = target[48], model_right = target[54];
    const FacePoint model_centre = {0.5 * (model_left.x + model_right.x), 0.5 * (model_left.y + model_right.y)};
    const double model_half = 0.5 * std::hypot(model_right.x - model_left.x, model_right.y - model_left.y);
    // Heights stretch as much as the face around them: by how much farther
    // below the eyes the model's mouth lies than the photo's, for its width.
    const FacePoint eyes = {0.5 * (Face_Eye_Centre(photo, true).x + Face_Eye_Centre(photo, false).x),
                            0.5 * (Face_Eye_Centre(photo, true).y + Face_Eye_Centre(photo, false).y)};
    const double photo_drop = ((centre.x - eyes.x) * down.x + (centre.y - eyes.y) * down.y) / half;
    const FaceLandmarks& layout = face_layout::Landmarks();
    const double model_drop =
        (0.5 * (Face_Eye_Centre(layout, true).y + Face_Eye_Centre(layout, false).y) - model_centre.y) / model_half;
    const double stretch = photo_drop > 0.0 ? std::clamp(model_drop / photo_drop, 1.0, 2.0) : 1.0;
    for (int i = 49; i < 68; ++i) {
        if (i == 54) continue;
        const double dx = photo[i].x - centre.x, dy = photo[i].y - centre.y;
        const double a = (dx * across.x + dy * across.y) / half, b = (dx * down.x + dy * down.y) / half;
        // The photo's right is the model's -x, its down the model's -y.
        target[i] = {model_centre.x - a * model_half, model_centre.y - b * stretch * model_half};
    }
}

double Median(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Per-channel medians of the texels within the skin spots.
template <typename Get>
Rgb Skin_Median(int width, int height, Get get) {
    std::vector<double> channel[3];
    for (const face_layout::Spot& spot : face_layout::Skin_Spots()) {
        const FacePoint c = face_layout::To_Texel(spot.centre, width, height);
        const double r = spot.radius / (face_layout::kRight - face_layout::kLeft) * width;
        for (int y = std::max(0, static_cast<int>(c.y - r)); y <= std::min(height - 1, static_cast<int>(c.y + r)); ++y)
            for (int x = std::max(0, static_cast<int>(c.x - r)); x <= std::min(width - 1, static_cast<int>(c.x + r)); ++x) {
                if (std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) > r) continue;
                const Rgb v = get(static_cast<size_t>(y) * width + x);
                channel[0].push_back(v.r);
                channel[1].push_back(v.g);
                channel[2].push_back(v.b);
            }
    }
    return {Median(channel[0]), Median(channel[1]), Median(channel[2])};
}

// Moves skin-coloured pixels of `image` from the shipped skin tone towards
// the photo's; hair, lips and shadows (other hues) change less.
void Tone_Apply(const RgbaView& image, Rgb shipped_skin, Rgb photo_skin, RgbaPixels& out) {
    out.width = image.width;
    out.height = image.height;
    out.pixels.assign(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 4);
    const double gain[3] = {std::clamp(photo_skin.r / std::max(shipped_skin.r, 1.0), 0.2, 5.0),
                            std::clamp(photo_skin.g / std::max(shipped_skin.g, 1.0), 0.2, 5.0),
                            std::clamp(photo_skin.b / std::max(shipped_skin.b, 1.0), 0.2, 5.0)};
    const double sum = std::max(shipped_skin.r + shipped_skin.g + shipped_skin.b, 1.0);
    const double skin_r = shipped_skin.r / sum, skin_g = shipped_skin.g / sum;
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        uint8_t* p = &out.pixels[i];
        const double total = static_cast<double>(p[0]) + p[1] + p[2];
        double weight = 1.0;
        if (total > 24.0) {
            const double distance = std::hypot(p[0] / total - skin_r, p[1] / total - skin_g);
            weight = 1.0 - Smooth(0.04, 0.10, distance);
        }
        for (int c = 0; c < 3; ++c) p[c] = To_Byte(p[c] * (1.0 + (gain[c] - 1.0) * weight));
    }
}

// Mean colour of the middle of each eye, where a frontal gaze shows the
// iris: within a fifth of the eye's width of its centre, without the darkest
// pixels (pupil, lashes) and the brightest (white of the eye, highlights).
bool Iris_Measure(const RgbaView& photo, const FaceLandmarks& points, Rgb& iris) {
    std::vector<std::pair<double, Rgb>> samples;
    for (bool photo_left : {true, false}) {
        const int first = photo_left ? 36 : 42;
        std::array<FacePoint, 6> eye{};
        for (int k = 0; k < 6; ++k) eye[k] = points[first + k];
        const FacePoint centre = Face_Eye_Centre(points, photo_left);
        const double radius = 0.2 * std::hypot(eye[3].x - eye[0].x, eye[3].y - eye[0].y);
        for (int y = std::max(0, static_cast<int>(centre.y - radius));
             y <= std::min(photo.height - 1, static_cast<int>(centre.y + radius)); ++y)
            for (int x = std::max(0, static_cast<int>(centre.x - radius));
                 x <= std::min(photo.width - 1, static_cast<int>(centre.x + radius)); ++x) {
                const FacePoint p = {x + 0.5, y + 0.5};
                if (std::hypot(p.x - centre.x, p.y - centre.y) > radius || Polygon_Depth(eye, p) <= 0.0) continue;
                const Rgb c = Pixel(photo.pixels + (static_cast<size_t>(y) * photo.width + x) * 4);
                samples.push_back({Luma(c), c});
            }
    }
    if (samples.size() < 8) return false;
    std::sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t from = samples.size() * 3 / 10, to = samples.size() * 8 / 10;
    Rgb sum;
    for (size_t i = from; i < to; ++i) {
        sum.r += samples[i].second.r;
        sum.g += samples[i].second.g;
        sum.b += samples[i].second.b;
    }
    const double n = static_cast<double>(to - from);
    iris = {sum.r / n, sum.g / n, sum.b / n};
    return true;
}

std::array<uint8_t, 3> Bytes(Rgb c) { return {To_Byte(c.r), To_Byte(c.g), To_Byte(c.b)}; }

}  // namespace

FaceLandmarks Face_Texture_Landmarks(int width, int height) {
    FaceLandmarks out{};
    const FaceLandmarks& layout = face_layout::Landmarks();
    for (int i = 0; i < kFaceLandmarkCount; ++i) out[i] = face_layout::To_Texel(layout[i], width, height);
    return out;
}

FacePoint Face_Eye_Centre(const FaceLandmarks& points, bool photo_left) {
    const int first = photo_left ? 36 : 42;
    FacePoint c;
    for (int k = 0; k < 6; ++k) {
        c.x += points[first + k].x / 6.0;
        c.y += points[first + k].y / 6.0;
    }
    return c;
}

bool Face_Pose_Check(const FaceLandmarks& points, std::string& why) {
    for (const FacePoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            why = "the landmarks are not numbers";
            return false;
        }
    }
    const FacePoint left = Face_Eye_Centre(points, true), right = Face_Eye_Centre(points, false);
    const double ex = right.x - left.x, ey = right.y - left.y;
    const double distance = std::hypot(ex, ey);
    char text[160];
    if (distance < kFaceMinEyeDistance) {
        std::snprintf(text, sizeof text, "the face is too small: its eyes are %.0f px apart (at least %.0f needed)",
                      distance, kFaceMinEyeDistance);
        why = text;
        return false;
    }
    // Where the nose tip falls along the eye line, 0 at the photo-left eye.
    const FacePoint nose = points[30];
    const double along = ((nose.x - left.x) * ex + (nose.y - left.y) * ey) / (distance * distance);
    const FacePoint bridge = points[27];
    const double jaw_left = std::hypot(points[0].x - bridge.x, points[0].y - bridge.y);
    const double jaw_right = std::hypot(points[16].x - bridge.x, points[16].y - bridge.y);
    const double jaw_ratio = std::min(jaw_left, jaw_right) / std::max({jaw_left, jaw_right, 1e-9});
    if (std::fabs(along - 0.5) > kMaxNoseOffset || jaw_ratio < kMinJawRatio) {
        std::snprintf(text, sizeof text,
                      "the face is turned too far from the front (nose tip %.0f%% of the way between the eyes, "
                      "jaw halves %.2f to 1)",
                      100.0 * along, jaw_ratio);
        why = text;
        return false;
    }
    // The mouth must lie below the eyes, about an eye distance down.
    const FacePoint mouth = {0.5 * (points[48].x + points[54].x), 0.5 * (points[48].y + points[54].y)};
    const double down = ((mouth.x - 0.5 * (left.x + right.x)) * -ey + (mouth.y - 0.5 * (left.y + right.y)) * ex) /
                        (distance * distance);
    if (down < 0.4 || down > 2.0) {
        why = "the mouth does not lie below the eyes: not an upright face";
        return false;
    }
    return true;
}

bool Face_Landmarks_From_Five(const FaceFivePoints& five, FaceLandmarks& points, std::string& why) {
    // The layout in photo orientation: x to the right, y down.
    const FaceLandmarks& layout = face_layout::Landmarks();
    FaceLandmarks flipped{};
    for (int i = 0; i < kFaceLandmarkCount; ++i) flipped[i] = {-layout[i].x, -layout[i].y};
    const std::array<FacePoint, 5> from = {Face_Eye_Centre(flipped, true), Face_Eye_Centre(flipped, false),
                                           flipped[30], flipped[48], flipped[54]};
    const std::array<FacePoint, 5> to = {five.eye_left, five.eye_right, five.nose_tip, five.mouth_left,
                                         five.mouth_right};
    Affine map;
    if (!Affine_Fit(from, to, map) || map.a * map.e - map.b * map.d <= 0.0) {
        why = "the five points do not form a face (photo-left eye, photo-right eye, nose tip, "
              "photo-left and photo-right mouth corner)";
        return false;
    }
    // A fit far off any of the five means they are in the wrong order or
    // place for a face.
    const double scale = std::hypot(to[1].x - to[0].x, to[1].y - to[0].y);
    for (int i = 0; i < 5; ++i) {
        const FacePoint p = Affine_Apply(map, from[i]);
        if (std::hypot(p.x - to[i].x, p.y - to[i].y) > 0.6 * scale) {
            why = "the five points do not fit a frontal face's layout (check their order)";
            return false;
        }
    }
    for (int i = 0; i < kFaceLandmarkCount; ++i) points[i] = Affine_Apply(map, flipped[i]);
    // The fit spreads what the five points disagree on; each feature then
    // moves to its own given point: the eyes, the nose and the mouth whole.
    struct Group {
        int first, count;
        FacePoint offset;
    };
    const FacePoint mouth_offset = {0.5 * (to[3].x - points[48].x + to[4].x - points[54].x),
                                    0.5 * (to[3].y - points[48].y + to[4].y - points[54].y)};
    const FacePoint left_eye = Face_Eye_Centre(points, true), right_eye = Face_Eye_Centre(points, false);
    const Group groups[] = {{36, 6, {to[0].x - left_eye.x, to[0].y - left_eye.y}},
                            {42, 6, {to[1].x - right_eye.x, to[1].y - right_eye.y}},
                            {27, 9, {to[2].x - points[30].x, to[2].y - points[30].y}},
                            {48, 20, mouth_offset}};
    for (const Group& g : groups)
        for (int i = g.first; i < g.first + g.count; ++i) points[i] = {points[i].x + g.offset.x, points[i].y + g.offset.y};
    return true;
}

bool Face_Map(const RgbaView& photo, const FaceLandmarks& points, const ShippedTextures& shipped,
              FaceMapResult& result, std::string& why) {
    if (!View_Valid(photo) || !View_Valid(shipped.face) || !View_Valid(shipped.head) || !View_Valid(shipped.eye)) {
        why = "an image is empty or too large";
        return false;
    }
    for (int i : {36, 39, 42, 45, 48, 54}) {
        const FacePoint p = points[i];
        if (!(p.x >= 0.0 && p.y >= 0.0 && p.x <= photo.width && p.y <= photo.height)) {
            why = "the eye and mouth landmarks must lie on the photo";
            return false;
        }
    }
    const int width = shipped.face.width, height = shipped.face.height;

    // Shrink a photo much finer than the texture, by a whole factor.
    const FaceLandmarks& layout = face_layout::Landmarks();
    const double texture_eyes =
        (Face_Eye_Centre(layout, true).x - Face_Eye_Centre(layout, false).x) / (face_layout::kRight - face_layout::kLeft) * width;
    const FacePoint left = Face_Eye_Centre(points, true), right = Face_Eye_Centre(points, false);
    const double photo_eyes = std::hypot(right.x - left.x, right.y - left.y);
    const int factor = std::max(1, static_cast<int>(photo_eyes / (texture_eyes * kMaxPhotoPerTexel)));
    RgbaPixels shrunk;
    RgbaView source_photo = photo;
    FaceLandmarks source_points = points;
    if (factor > 1) {
        shrunk = Box_Shrink(photo, factor);
        source_photo = {shrunk.pixels.data(), shrunk.width, shrunk.height};
        for (FacePoint& p : source_points) p = {p.x / factor, p.y / factor};
    }

    // Landmarks and border, in the layout and on the photo. The border's
    // photo points extend the landmarks' best affine fit.
    std::vector<FacePoint> target(layout.begin(), layout.end());
    Lips_Follow_Photo(source_points, target);
    std::vector<FacePoint> source(source_points.begin(), source_points.end());
    Affine outward;
    if (!Affine_Fit(layout, source_points, outward)) {
        why = "the landmarks are degenerate";
        return false;
    }
    for (const FacePoint& p : face_layout::Border()) {
        target.push_back(p);
        source.push_back(Affine_Apply(outward, p));
    }
    const std::vector<Rgb> warped = Warp(source_photo, target, source, width, height);
    const std::vector<double> alpha = Photo_Alpha(width, height);

    const Rgb photo_skin = Skin_Median(width, height, [&](size_t i) { return warped[i]; });
    const Rgb shipped_skin = Skin_Median(width, height, [&](size_t i) { return Pixel(shipped.face.pixels + i * 4); });
    Tone_Apply(shipped.head, shipped_skin, photo_skin, result.head);
    Tone_Apply(shipped.face, shipped_skin, photo_skin, result.face);
    for (size_t i = 0; i < warped.size(); ++i) {
        uint8_t* p = &result.face.pixels[i * 4];
        const double a = alpha[i];
        p[0] = To_Byte(p[0] + (warped[i].r - p[0]) * a);
        p[1] = To_Byte(p[1] + (warped[i].g - p[1]) * a);
        p[2] = To_Byte(p[2] + (warped[i].b - p[2]) * a);
        p[3] = 255;
    }
    Head_Paint(shipped.head_triangles, result.face, result.head);
    result.skin = Bytes(photo_skin);

    Rgb iris;
    result.eye.width = shipped.eye.width;
    result.eye.height = shipped.eye.height;
    result.eye.pixels.assign(shipped.eye.pixels, shipped.eye.pixels + static_cast<size_t>(shipped.eye.width) * shipped.eye.height * 4);
    if (Iris_Measure(source_photo, source_points, iris)) {
        result.iris = Bytes(iris);
        Eye_Tint(result.iris, result.eye);
    } else {
        result.iris = Eye_Iris_Colour(shipped.eye);
    }
    return true;
}
