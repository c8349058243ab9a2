// The photo mapping without dlib or files: triangulation, fits, the warp's
// geometry on a photo whose colours name their own coordinates, the tone
// match, the iris tint, the pose checks and the C entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tools/photo/eye_tint.h"
#include "tools/photo/face_layout.h"
#include "tools/photo/face_map.h"
#include "tools/photo/face_map_c.h"
#include "tools/photo/photo_geometry.h"
#include "tools/photo/triangulate.h"

namespace {

// Tests the face-mapping library on synthetic photos, with no image files and no landmark
// detector. Most tests turn the texture layout into photo landmarks with Photo_Landmarks and then
// call Face_Map, Face_Pose_Check, Face_Landmarks_From_Five or the C entry points. The helpers
// build solid images and read single pixels. Expected values come from pixels that give away their
// source: a gradient photo, solid colours or painted eye discs. Each test builds its own inputs,
// so the tests can run in any order.
constexpr int kTexture = 512;

// Builds a width×height RGBA image in one colour with alpha 255: the buffer starts all 255, then
// the first three bytes of each pixel are overwritten.
RgbaPixels Solid(int width, int height, std::array<uint8_t, 3> c) {
    RgbaPixels image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 255)};
    for (size_t i = 0; i < image.pixels.size(); i += 4) std::memcpy(&image.pixels[i], c.data(), 3);
    return image;
}

// Wraps the pixel buffer without copying it, so the view is only valid while the image is alive
// and unresized.
RgbaView View(const RgbaPixels& image) { return {image.pixels.data(), image.width, image.height}; }

// Returns the pixel at (x, y) after truncating both coordinates toward zero; there is no bounds
// check, so callers must pass coordinates inside the image.
const uint8_t* At(const RgbaPixels& image, double x, double y) {
    return &image.pixels[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4];
}

// The layout as a photo shows it: mirrored, `k` photo pixels to a face
// texel across (in both directions, as a camera sees it), and moved.
FaceLandmarks Photo_Landmarks(double k, double offset_x, double offset_y) {
    FaceLandmarks points = face_layout::Landmarks();
    // Photo pixels per layout unit: the layout's full width becomes k × 512 photo pixels. With k =
    // 0.8 the face spans about 410 pixels across.
    const double scale = k * kTexture / (face_layout::kRight - face_layout::kLeft);
    for (FacePoint& p : points)
        p = {offset_x + (face_layout::kRight - p.x) * scale, offset_y + (face_layout::kTop - p.y) * scale};
    return points;
}

// A face model (the camera looks from -z; the eyes lie at z = 6): one
// face-textured triangle and, with the head texture, one triangle facing the
// camera over the nose, one facing away behind the eyes (not painted) and one
// facing away in front of them (painted: a pull may turn it round).
const std::string kModel =
    "0.5\n2 9 4\ndata/textures/face.png\ndata/textures/head.png\n"
    "0 -1 -1.5 3\n1 1 -1.5 3\n2 0 1 3\n3 -6 -9 10\n4 -5 -9 10\n5 -6 -8 10\n"
    "6 3 -9 5\n7 4 -9 5\n8 3 -8 5\n"
    "0 0 0 0 1 2 0.4 0.4 0.6 0.4 0.5 0.6\n"
    "1 1 0 0 1 2 0.25 0.75 0.75 0.75 0.5 0.25\n"
    "2 1 0 3 5 4 0.0 0.0 0.1 0.0 0.0 0.1\n"
    "3 1 0 6 8 7 0.9 0.0 1.0 0.0 0.9 0.1\n";

// Signed area; it is positive when a, b, c run counter-clockwise with y pointing up. The
// triangulation tests use the sign as an orientation check.
double Area(FacePoint a, FacePoint b, FacePoint c) {
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Degenerate input (collinear points or fewer than three) must give no triangles. A square and its
// centre must give four triangles, none of them flat.
TEST(FaceTriangulateTest, SmallSetsGiveTheExpectedTriangles) {
    struct Case {
        const char* name;
        std::vector<FacePoint> points;
        size_t triangles;
    };
    const Case cases[] = {
        {"one triangle", {{0, 0}, {1, 0}, {0, 1}}, 1},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 0},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2},
        {"square and centre", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, 4},
        {"two points", {{0, 0}, {1, 0}}, 0},
    };
    for (const Case& c : cases) {
        const auto triangles = Delaunay_Triangulate(c.points);
        EXPECT_EQ(triangles.size(), c.triangles) << c.name;
        // Every triangle must be non-degenerate and wound the same way as Area measures it.
        for (const auto& t : triangles) EXPECT_GT(Area(c.points[t[0]], c.points[t[1]], c.points[t[2]]), 0.0) << c.name;
    }
}

TEST(FaceTriangulateTest, LayoutTrianglesTileTheFrameAndAreDelaunay) {
    // The landmarks plus the border frame are the full point set that the warp triangulates.
    std::vector<FacePoint> points(face_layout::Landmarks().begin(), face_layout::Landmarks().end());
    for (const FacePoint& p : face_layout::Border()) points.push_back(p);
    const auto triangles = Delaunay_Triangulate(points);
    double total = 0.0;
    for (const auto& t : triangles) {
        const FacePoint a = points[t[0]], b = points[t[1]], c = points[t[2]];
        ASSERT_GT(Area(a, b, c), 0.0);
        total += Area(a, b, c);
        // No point strictly inside the circumcircle.
        const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        const double ux = ((a.x * a.x + a.y * a.y) * (b.y - c.y) + (b.x * b.x + b.y * b.y) * (c.y - a.y) +
                           (c.x * c.x + c.y * c.y) * (a.y - b.y)) / d;
        const double uy = ((a.x * a.x + a.y * a.y) * (c.x - b.x) + (b.x * b.x + b.y * b.y) * (a.x - c.x) +
                           (c.x * c.x + c.y * c.y) * (b.x - a.x)) / d;
        const double r = std::hypot(a.x - ux, a.y - uy);
        // The 1e-6 slack lets points lie on a circumcircle, for example four cocircular frame
        // corners, without failing the check.
        for (const FacePoint& p : points) EXPECT_GE(std::hypot(p.x - ux, p.y - uy), r - 1e-6);
    }
    // The frame is the hull: 14.6 x 21.6 model units.
    EXPECT_NEAR(total, 14.6 * 21.6, 1e-6);
}

TEST(FaceGeometryTest, AffineFitRecoversAMapAndRefusesALine) {
    const Affine truth = {1.5, -0.4, 12.0, 0.3, 2.0, -7.0};
    // Five points for six unknowns: an exact map must still be recovered from an over-determined
    // least-squares fit.
    std::vector<FacePoint> from = {{0, 0}, {3, 1}, {-2, 4}, {5, -3}, {1, 1}}, to;
    for (const FacePoint& p : from) to.push_back(Affine_Apply(truth, p));
    Affine fit;
    ASSERT_TRUE(Affine_Fit(from, to, fit));
    const double got[] = {fit.a, fit.b, fit.c, fit.d, fit.e, fit.f};
    const double want[] = {truth.a, truth.b, truth.c, truth.d, truth.e, truth.f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
    // Points on one line leave the fit underdetermined, so Affine_Fit must report failure rather
    // than return a map.
    const std::vector<FacePoint> line = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_FALSE(Affine_Fit(line, line, fit));
}

TEST(FaceGeometryTest, PolygonDepthIsPositiveInsideAndNegativeOutside) {
    const std::vector<FacePoint> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    struct Case {
        FacePoint p;
        double depth;
    };
    // The depth is the signed distance to the nearest edge. (1,2) is 1 from x = 0. (6,2) is 2
    // beyond x = 4. (7,8) is nearest the corner (4,4), at hypot(3,4) = 5.
    for (const Case& c : {Case{{2, 2}, 2.0}, Case{{1, 2}, 1.0}, Case{{6, 2}, -2.0}, Case{{7, 8}, -5.0}})
        EXPECT_NEAR(Polygon_Depth(square, c.p), c.depth, 1e-9) << c.p.x << " " << c.p.y;
}

// A photo whose red and green name each pixel's x and y: what lands on a
// texel shows where in the photo it came from.
TEST(FaceMapTest, PhotoFeaturesLandOnTheLayoutMirrored) {
    const int size = 512;
    RgbaPixels photo = Solid(size, size, {0, 0, 128});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &photo.pixels[(static_cast<size_t>(y) * size + x) * 4];
            // Each channel holds the coordinate halved, so 0..511 fits a byte; a value v stands
            // for photo x or y in 2v..2v+1.
            p[0] = static_cast<uint8_t>(x / 2);
            p[1] = static_cast<uint8_t>(y / 2);
        }
    // With k = 0.8 and offset (51, 40), the mirrored face stays inside the 512-pixel photo.
    const FaceLandmarks points = Photo_Landmarks(0.8, 51.0, 40.0);
    const RgbaPixels face = Solid(kTexture, kTexture, {30, 200, 30});
    const RgbaPixels head = Solid(256, 256, {200, 150, 120});
    const RgbaPixels eye = Solid(256, 256, {90, 120, 200});
    FaceMapResult result;
    std::string why;
    // The fourth shipped member, the head triangles, is left empty, so only the face and eye
    // textures take the photo here.
    ASSERT_TRUE(Face_Map(View(photo), points, {View(face), View(head), View(eye), {}}, result, why)) << why;
    ASSERT_EQ(result.face.width, kTexture);
    ASSERT_EQ(result.head.width, 256);
    const FaceLandmarks texels = Face_Texture_Landmarks(kTexture, kTexture);
    // Nose, brows, mouth corners and lip middles.
    for (int i : {30, 27, 33, 19, 24, 48, 54, 51, 57}) {
        const uint8_t* p = At(result.face, texels[i].x, texels[i].y);
        // The decoded coordinate 2v + 1 must match the landmark within 3 pixels. This allows for
        // halving and resampling.
        EXPECT_NEAR(p[0] * 2.0 + 1.0, points[i].x, 3.0) << "landmark " << i;
        EXPECT_NEAR(p[1] * 2.0 + 1.0, points[i].y, 3.0) << "landmark " << i;
    }
    // Inside the eye openings and far outside the face the shipped texture
    // stays (uniform, in the photo's tone), where the photo would differ.
    const FacePoint left = Face_Eye_Centre(texels, true), right = Face_Eye_Centre(texels, false);
    const uint8_t* corner = At(result.face, 2, 2);
    for (FacePoint spot : {left, right, FacePoint{500, 500}, FacePoint{500, 2}}) {
        const uint8_t* p = At(result.face, spot.x, spot.y);
        // All four channels are compared with texel (2, 2), so any photo pixel landing there would
        // show up as a different red or green.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(p[c], corner[c]) << spot.x << " " << spot.y << " channel " << c;
    }
}

TEST(FaceModelTest, HeadTrianglesFacingTheCameraAreRead) {
    std::vector<HeadTriangle> triangles;
    std::string why;
    // The head texture is 64×32 here, so texel coordinates are u × 64 across and (1 − v) × 32
    // down.
    ASSERT_TRUE(Face_Model_Head_Triangles(kModel, 64, 32, triangles, why)) << why;
    // Only the two head-textured triangles that are kept come back; the face-textured one and the
    // unpainted back-facing one are dropped.
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_DOUBLE_EQ(triangles[1].plane[0].x, 3.0);
    // Triangle 1 has u = 0.25 and v = 0.75, so the texel is 0.25 × 64 = 16 across and (1 − 0.75) ×
    // 32 = 8 down.
    EXPECT_DOUBLE_EQ(triangles[0].texel[0].x, 16.0);
    EXPECT_DOUBLE_EQ(triangles[0].texel[0].y, 8.0);  // v counts up from the bottom row
    EXPECT_DOUBLE_EQ(triangles[0].plane[2].y, 1.0);
    // Malformed models: a header with no body, the model cut short, a model listing a single
    // texture, and a triangle naming vertex 7 when there are only three vertices.
    for (const std::string& broken : {std::string("0.5\n2 6 3\n"), kModel.substr(0, kModel.size() - 12),
                                      std::string("0.5\n1 3 1\ndata/textures/face.png\n0 0 0 0\n"),
                                      std::string("0.5\n2 3 1\nf.png\nhead.png\n0 0 0 0\n1 1 0 0\n2 0 1 0\n0 1 0 0 1 7 0 0 0 0 0 0\n")}) {
        EXPECT_FALSE(Face_Model_Head_Triangles(broken, 64, 32, triangles, why)) << broken;
    }
}

// The nose's head-textured sides take the photo, like the face texture.
TEST(FaceMapTest, HeadTrianglesOnTheFaceTakeThePhoto) {
    // A solid photo, so any head texel that takes the photo must equal photo.pixels[0..2] exactly.
    const RgbaPixels photo = Solid(400, 400, {150, 60, 40});
    const RgbaPixels face = Solid(kTexture, kTexture, {200, 150, 120});
    // Hair-coloured, so the tone match leaves it be where no photo lands.
    const RgbaPixels head = Solid(64, 64, {120, 60, 20}), eye = Solid(16, 16, {90, 120, 200});
    std::vector<HeadTriangle> triangles;
    std::string why;
    ASSERT_TRUE(Face_Model_Head_Triangles(kModel, 64, 64, triangles, why)) << why;
    FaceMapResult result;
    ASSERT_TRUE(Face_Map(View(photo), Photo_Landmarks(0.6, 40.0, 40.0), {View(face), View(head), View(eye), triangles},
                         result, why)) << why;
    // At 64×64 the nose triangle's texels are (16,16), (48,16) and (32,48), so (32,40) lies inside
    // and (60,60) lies outside.
    const uint8_t* inside = At(result.head, 32, 40);   // in the triangle
    const uint8_t* outside = At(result.head, 60, 60);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(inside[c], photo.pixels[c]) << "channel " << c;
        EXPECT_EQ(outside[c], head.pixels[c]) << "channel " << c;
    }
}

TEST(FaceMapTest, SkinToneFollowsThePhotoAndHairKeepsItsColour) {
    // The shipped skin is twice the photo's skin, and the hair colour differs in hue from both, so
    // a shift of the skin tone must not move the hair.
    const std::array<uint8_t, 3> skin = {200, 150, 120}, photo_skin = {100, 75, 60}, hair = {120, 60, 20};
    const RgbaPixels photo = Solid(400, 400, photo_skin);
    const RgbaPixels face = Solid(kTexture, kTexture, skin);
    RgbaPixels head = Solid(64, 64, skin);
    // Only the head's first pixel is hair; every other head texel is shipped skin.
    std::memcpy(&head.pixels[0], hair.data(), 3);
    const RgbaPixels eye = Solid(64, 64, {90, 120, 200});
    FaceMapResult result;
    std::string why;
    ASSERT_TRUE(Face_Map(View(photo), Photo_Landmarks(0.6, 40.0, 40.0), {View(face), View(head), View(eye), {}},
                         result, why)) << why;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(result.skin[c], photo_skin[c]);
        // Head pixel 100 (row 1 of the 64-wide texture) and face pixel 3 are shipped skin far from
        // where the photo lands; each must be moved to the photo tone within 1 per channel.
        EXPECT_NEAR(result.head.pixels[4 * 100 + c], photo_skin[c], 1) << "head skin, channel " << c;
        EXPECT_NEAR(result.face.pixels[4 * 3 + c], photo_skin[c], 1) << "face corner, channel " << c;
        EXPECT_EQ(result.head.pixels[c], hair[c]) << "hair, channel " << c;
    }
}

// Photo eyes: white, a brown iris disc and a black pupil, sized as in life; the eye texture's
// iris band turns brown, its white and highlight stay.
TEST(FaceMapTest, IrisTakesThePhotoEyeColour) {
    // The photo is painted with three rings around each eye centre. Their radii are fractions of
    // that eye's corner-to-corner width: below 0.08 is pupil, below 0.2 is iris, below 0.7 is
    // white.
    const std::array<uint8_t, 3> brown = {110, 70, 30};
    RgbaPixels photo = Solid(600, 600, {180, 140, 120});
    const FaceLandmarks points = Photo_Landmarks(1.0, 44.0, 44.0);
    for (bool side : {true, false}) {
        const FacePoint c = Face_Eye_Centre(points, side);
        const double width = std::fabs(points[side ? 39 : 45].x - points[side ? 36 : 42].x);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 600; ++x) {
                const double r = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) / width;
                uint8_t* p = &photo.pixels[(static_cast<size_t>(y) * 600 + x) * 4];
                if (r < 0.08) p[0] = p[1] = p[2] = 5;
                else if (r < 0.2) std::memcpy(p, brown.data(), 3);
                else if (r < 0.7) p[0] = p[1] = p[2] = 245;
            }
    }
    RgbaPixels eye = Solid(256, 256, {240, 240, 235});
    // Rows 16 to 45 of the eye texture form the iris band, which is the only region the tint may
    // recolour.
    for (int y = 16; y < 46; ++y)
        for (int x = 0; x < 256; ++x) std::memcpy(&eye.pixels[(static_cast<size_t>(y) * 256 + x) * 4], "\x40\x70\xa0", 3);
    std::memcpy(&eye.pixels[(30 * 256 + 7) * 4], "\xff\xff\xff", 3);  // a highlight in the band
    const RgbaPixels face = Solid(kTexture, kTexture, {200, 150, 120}), head = Solid(32, 32, {200, 150, 120});
    FaceMapResult result;
    std::string why;
    ASSERT_TRUE(Face_Map(View(photo), points, {View(face), View(head), View(eye), {}}, result, why)) << why;
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(result.iris[c], brown[c], 6) << "channel " << c;
        // (100, 30) is inside the band and must take the brown within 6. (100, 120) is outside it
        // and must keep the base colour of pixel 0.
        EXPECT_NEAR(*(At(result.eye, 100, 30) + c), brown[c], 6) << "iris band, channel " << c;
        EXPECT_EQ(*(At(result.eye, 100, 120) + c), eye.pixels[c]) << "white, channel " << c;
        // The single bright texel in the band must stay pure white after tinting.
        EXPECT_EQ(*(At(result.eye, 7, 30) + c), 255) << "highlight, channel " << c;
    }
}

TEST(FaceMapTest, RefusesEmptyImagesAndLandmarksOffThePhoto) {
    // The face texture also stands in for the head and eye textures; only the refusals matter
    // here.
    const RgbaPixels photo = Solid(300, 300, {1, 2, 3}), face = Solid(64, 64, {1, 2, 3});
    const ShippedTextures shipped = {View(face), View(face), View(face), {}};
    FaceMapResult result;
    std::string why;
    // In order: null photo data; a default, empty head view; and an offset of 200 that pushes a
    // face about 256 pixels wide past the 300-pixel photo.
    EXPECT_FALSE(Face_Map({nullptr, 300, 300}, Photo_Landmarks(0.5, 10, 10), shipped, result, why));
    EXPECT_FALSE(Face_Map(View(photo), Photo_Landmarks(0.5, 10, 10), {View(face), {}, View(face), {}}, result, why));
    EXPECT_FALSE(Face_Map(View(photo), Photo_Landmarks(0.5, 200, 10), shipped, result, why));
    EXPECT_NE(why.find("must lie on the photo"), std::string::npos) << why;
}

TEST(FacePoseTest, TooSmallTurnedOrUpsideDownFacesAreRefused) {
    struct Case {
        const char* name;
        double k;
        void (*change)(FaceLandmarks&);
        const char* why;  // null: accepted
    };
    const Case cases[] = {
        {"frontal", 0.6, [](FaceLandmarks&) {}, nullptr},
        // At 0.2 photo pixels per texel the eyes are 38 px apart.
        {"too small", 0.2, [](FaceLandmarks&) {}, "too small"},
        {"nose to one side", 0.6, [](FaceLandmarks& p) { p[30].x += 25.0; }, "turned too far"},
        {"one jaw half short", 0.6, [](FaceLandmarks& p) { p[16].x = p[27].x + 0.4 * (p[16].x - p[27].x); },
         "turned too far"},
        {"upside down", 0.6,
         [](FaceLandmarks& p) {
             // Flipping y about 600 puts the eyes below the mouth but keeps every point finite.
             for (FacePoint& q : p) q.y = 600.0 - q.y;
         },
         "not an upright face"},
        {"not a number", 0.6, [](FaceLandmarks& p) { p[5].x = std::numeric_limits<double>::quiet_NaN(); },
         "not numbers"},
    };
    for (const Case& c : cases) {
        FaceLandmarks points = Photo_Landmarks(c.k, 20.0, 20.0);
        c.change(points);
        std::string why;
        const bool ok = Face_Pose_Check(points, why);
        // An accepted case must return true. A refused case must return false, and its reason must
        // contain the expected phrase.
        EXPECT_EQ(ok, c.why == nullptr) << c.name << ": " << why;
        if (c.why != nullptr) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        }
    }
}

TEST(FaceFiveTest, FivePointsGiveTheLayoutThroughTheirFit) {
    const FaceLandmarks truth = Photo_Landmarks(0.7, 30.0, 25.0);
    // The five points are the two eye centres, landmark 30 and landmarks 48 and 54, taken from an
    // exact mirrored, scaled and shifted layout. The fit must therefore reproduce all landmarks to
    // 1e-6.
    const FaceFivePoints five = {Face_Eye_Centre(truth, true), Face_Eye_Centre(truth, false), truth[30], truth[48],
                                 truth[54]};
    FaceLandmarks points{};
    std::string why;
    ASSERT_TRUE(Face_Landmarks_From_Five(five, points, why)) << why;
    for (int i = 0; i < kFaceLandmarkCount; ++i) {
        EXPECT_NEAR(points[i].x, truth[i].x, 1e-6) << i;
        EXPECT_NEAR(points[i].y, truth[i].y, 1e-6) << i;
    }
    // Eyes below the mouth: mirrored top to bottom, no face.
    const FaceFivePoints flipped = {five.mouth_left, five.mouth_right, five.nose_tip, five.eye_left, five.eye_right};
    EXPECT_FALSE(Face_Landmarks_From_Five(flipped, points, why));
    // The nose far outside the face.
    FaceFivePoints astray = five;
    astray.nose_tip.x += 300.0;
    EXPECT_FALSE(Face_Landmarks_From_Five(astray, points, why));
}

TEST(FaceMapCTest, EntryPointsMatchTheCppCalls) {
    const RgbaPixels photo = Solid(400, 400, {150, 110, 90});
    const RgbaPixels face = Solid(128, 128, {200, 150, 120}), head = Solid(32, 32, {200, 150, 120});
    const RgbaPixels eye = Solid(32, 32, {90, 120, 200});
    const FaceLandmarks truth = Photo_Landmarks(0.6, 40.0, 40.0);
    const FacePoint five_points[5] = {Face_Eye_Centre(truth, true), Face_Eye_Centre(truth, false), truth[30],
                                      truth[48], truth[54]};
    // The C interface uses interleaved x, y floats: 10 for the five points and two per landmark.
    float five[10], landmarks[2 * kFaceLandmarkCount];
    for (int i = 0; i < 5; ++i) {
        five[2 * i] = static_cast<float>(five_points[i].x);
        five[2 * i + 1] = static_cast<float>(five_points[i].y);
    }
    char why[200] = "";
    ASSERT_EQ(zerbavin_face_from_five(five, landmarks, why, sizeof why), 1) << why;
    EXPECT_NEAR(landmarks[2 * 48], truth[48].x, 1e-3);
    ASSERT_EQ(zerbavin_face_check(landmarks, why, sizeof why), 1) << why;

    std::vector<uint8_t> face_out(face.pixels.size()), head_out(head.pixels.size()), eye_out(eye.pixels.size());
    uint8_t iris[3];
    // Passing the model text makes the C call read the head triangles itself, at the 32×32 head
    // size given.
    ASSERT_EQ(zerbavin_face_map(photo.pixels.data(), 400, 400, landmarks, face.pixels.data(), 128, 128,
                                head.pixels.data(), 32, 32, eye.pixels.data(), 32, 32, kModel.data(),
                                static_cast<int>(kModel.size()), face_out.data(), head_out.data(), eye_out.data(),
                                iris, why, sizeof why), 1) << why;
    FaceLandmarks points{};
    // The C++ reference call gets the same float-rounded landmarks, so both paths work from
    // identical input.
    for (int i = 0; i < kFaceLandmarkCount; ++i) points[i] = {landmarks[2 * i], landmarks[2 * i + 1]};
    std::vector<HeadTriangle> triangles;
    std::string text;
    ASSERT_TRUE(Face_Model_Head_Triangles(kModel, 32, 32, triangles, text)) << text;
    FaceMapResult result;
    ASSERT_TRUE(Face_Map(View(photo), points, {View(face), View(head), View(eye), triangles}, result, text));
    // The outputs must match byte for byte, so the C wrapper may add no processing of its own.
    EXPECT_EQ(face_out, result.face.pixels);
    EXPECT_EQ(head_out, result.head.pixels);
    EXPECT_EQ(eye_out, result.eye.pixels);

    // A refusal's reason, cut to the buffer given.
    for (float& v : landmarks) v *= 0.1f;
    char short_why[12];
    EXPECT_EQ(zerbavin_face_check(landmarks, short_why, sizeof short_why), 0);
    // With a 12-byte buffer, the reason is cut to 11 characters plus the terminator.
    EXPECT_STREQ(short_why, "the face is");
    // A null head texture, null iris and null reason buffer of size 0 must still give 0 rather
    // than write through a null pointer.
    EXPECT_EQ(zerbavin_face_map(photo.pixels.data(), 400, 400, landmarks, face.pixels.data(), 128, 128, nullptr, 32,
                                32, eye.pixels.data(), 32, 32, kModel.data(), static_cast<int>(kModel.size()),
                                face_out.data(), head_out.data(), eye_out.data(), nullptr, nullptr, 0), 0);
}

}  // namespace
