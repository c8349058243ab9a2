// zerbavin-import on real heads from Debian and npm packages (see
// fixtures/README): which way each looks, where its guessed landmarks fall
// against spots picked by hand, that the guess and the hand landmarks both
// import, that nothing is left untextured and that each handle carries a
// patch; the same head turned every way; thinning that keeps the handles.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "tests/assets/asset_test_support.h"
#include "tests/import/landmarks_text.h"
#include "tools/common/vec.h"

namespace {

const std::string kFixtures = ZERBAVIN_IMPORT_FIXTURES;

int Import_Run(const std::string& arguments) {
    const std::string command = std::string(ZERBAVIN_IMPORT_TOOL) + " " + arguments + " >run.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Spots = std::map<std::string, Vec3>;

// The "# The face looks along (x, y, z), up is (x, y, z)." line of a guess.
bool Axes_Read(const std::string& text, Vec3& forward, Vec3& up) {
    const size_t at = text.find("# The face looks along (");
    return at != std::string::npos &&
           std::sscanf(text.c_str() + at, "# The face looks along (%lf, %lf, %lf), up is (%lf, %lf, %lf)",
                       &forward.x, &forward.y, &forward.z, &up.x, &up.y, &up.z) == 6;
}

// The points and triangles of an OFF or OBJ fixture (no texture coordinates).
struct Mesh {
    std::vector<Vec3> points;
    std::vector<std::array<int, 3>> triangles;
};

Mesh Mesh_Read(const std::string& path) {
    Mesh mesh;
    std::ifstream file(path);
    std::string word;
    if (path.size() > 4 && path.substr(path.size() - 4) == ".off") {
        size_t points = 0, faces = 0, edges = 0;
        file >> word >> points >> faces >> edges;
        mesh.points.resize(points);
        for (Vec3& p : mesh.points) file >> p.x >> p.y >> p.z;
        for (size_t f = 0; f < faces; ++f) {
            int corners = 0;
            file >> corners;
            std::vector<int> c(static_cast<size_t>(corners));
            for (int& v : c) file >> v;
            for (size_t k = 1; k + 1 < c.size(); ++k) mesh.triangles.push_back({c[0], c[k], c[k + 1]});
        }
        return mesh;
    }
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        fields >> word;
        if (word == "v") {
            Vec3 p;
            fields >> p.x >> p.y >> p.z;
            mesh.points.push_back(p);
        } else if (word == "f") {
            std::vector<int> c;
            std::string corner;
            while (fields >> corner) c.push_back(std::stoi(corner) - 1);
            for (size_t k = 1; k + 1 < c.size(); ++k) mesh.triangles.push_back({c[0], c[k], c[k + 1]});
        }
    }
    return mesh;
}

// The mesh as OBJ "v" and "f" lines.
std::string Obj_Text(const Mesh& mesh) {
    std::string obj;
    char line[120];
    for (const Vec3& p : mesh.points) {
        std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", p.x, p.y, p.z);
        obj += line;
    }
    for (const auto& t : mesh.triangles) {
        obj += "f " + std::to_string(t[0] + 1) + " " + std::to_string(t[1] + 1) + " " +
               std::to_string(t[2] + 1) + "\n";
    }
    return obj;
}

// The import's own default limit for a handle's distance to its point.
double Distance_Limit(const Mesh& mesh) {
    Vec3 low = mesh.points.front(), high = low;
    for (const Vec3& p : mesh.points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return 0.05 * Length(high - low);
}

// A written model file: texture names, points and triangles.
struct Model {
    std::vector<std::string> textures;
    std::vector<Vec3> points;
    struct Triangle {
        int texture = -1;
        std::array<int, 3> corners{};
    };
    std::vector<Triangle> triangles;
};

Model Model_Read(const std::string& path) {
    Model model;
    std::ifstream file(path);
    std::string version;
    size_t textures = 0, points = 0, triangles = 0;
    file >> version >> textures >> points >> triangles;
    model.textures.resize(textures);
    for (std::string& t : model.textures) file >> t;
    model.points.resize(points);
    for (Vec3& p : model.points) {
        int index = 0;
        file >> index >> p.x >> p.y >> p.z;
    }
    model.triangles.resize(triangles);
    for (Model::Triangle& t : model.triangles) {
        int index = 0, group = 0;
        double uv[6];
        file >> index >> t.texture >> group >> t.corners[0] >> t.corners[1] >> t.corners[2];
        for (double& v : uv) file >> v;
    }
    return model;
}

// The area of the triangles around a point: what a pull on it drags along.
double Area_Around(const Model& model, int point) {
    double area = 0.0;
    for (const Model::Triangle& t : model.triangles) {
        if (t.corners[0] != point && t.corners[1] != point && t.corners[2] != point) continue;
        const Vec3 a = model.points[t.corners[0]], b = model.points[t.corners[1]],
                   c = model.points[t.corners[2]];
        area += 0.5 * Length(Cross(b - a, c - a));
    }
    return area;
}

double Degrees_Between(Vec3 a, Vec3 b) {
    return std::acos(std::clamp(Dot(Normalize(a), Normalize(b)), -1.0, 1.0)) * 180.0 / kPi;
}

const std::vector<std::string> kHandles = {"42", "43", "38", "83", "10", "58", "16", "63"};

struct RealHead {
    std::string label;
    std::string file;       // in the fixtures folder; the hand landmarks beside it as .lm
    Vec3 forward, up;       // the way it looks, seen by eye
    std::set<std::string> unchecked;  // landmarks the guess is known to miss, and why
    bool painted = true;    // no image of its own: the import paints the skin
};

class RealHeadTest : public AssetTest, public ::testing::WithParamInterface<RealHead> {};

TEST_P(RealHeadTest, GuessFindsTheFeaturesAndBothLandmarkSetsImport) {
    const RealHead& head = GetParam();
    const std::string model = kFixtures + "/" + head.file;
    const std::string hand_file = kFixtures + "/" + head.file.substr(0, head.file.rfind('.')) + ".lm";
    const Mesh mesh = Mesh_Read(model);
    ASSERT_FALSE(mesh.points.empty());
    const double limit = Distance_Limit(mesh);

    ASSERT_EQ(Import_Run(model + " --guess"), 0) << File_Read("run.txt");
    const std::string guessed = File_Read("run.txt");
    Vec3 forward, up;
    ASSERT_TRUE(Axes_Read(guessed, forward, up)) << guessed;
    EXPECT_LT(Degrees_Between(forward, head.forward), 15.0) << guessed;
    EXPECT_LT(Degrees_Between(up, head.up), 15.0) << guessed;
    const Spots guess = Landmarks_Text_Parse(guessed);
    const Spots hand = Landmarks_Text_Parse(File_Read(hand_file));
    ASSERT_EQ(hand.size(), 10u);
    for (const auto& [name, spot] : hand) {
        if (head.unchecked.count(name) != 0) continue;
        ASSERT_EQ(guess.count(name), 1u) << guessed;
        EXPECT_LT(Length(guess.at(name) - spot), limit) << name << " guessed\n" << guessed;
    }

    File_Write("guess.lm", guessed);
    ASSERT_EQ(Import_Run(model + " --landmarks guess.lm -o guessed"), 0) << File_Read("run.txt");
    ASSERT_EQ(Import_Run(model + " --landmarks " + hand_file + " -o hand"), 0) << File_Read("run.txt");
    ASSERT_EQ(Import_Run(model + " --landmarks " + hand_file + " -o spiky --handle-radius 0"), 0)
        << File_Read("run.txt");
    for (const char* folder : {"guessed", "hand"}) {
        const Model face = Model_Read(std::string(folder) + "/data/models/face.dat");
        ASSERT_FALSE(face.triangles.empty()) << folder;
        for (const Model::Triangle& t : face.triangles) {
            ASSERT_GE(t.texture, 0) << folder;
            ASSERT_LT(t.texture, static_cast<int>(face.textures.size())) << folder;
        }
        const bool skin = face.textures.back() == "data/textures/skin.png";
        EXPECT_EQ(skin, head.painted) << folder;
        EXPECT_EQ(Path_Exists(std::string(folder) + "/data/textures/skin.png"), head.painted);
    }
    // With patches each handle drags at least what it drags alone, the
    // brows clearly more on every head but the coarse game head, whose brow
    // points have no others around them.
    const Model patched = Model_Read("hand/data/models/face.dat");
    const Model alone = Model_Read("spiky/data/models/face.dat");
    for (const std::string& name : kHandles) {
        const int v = std::stoi(name);
        EXPECT_GE(Area_Around(patched, v), Area_Around(alone, v) * 0.999) << name;
    }
    if (head.label != "OpenArenaBeret") {
        for (int brow : {42, 43}) {
            EXPECT_GT(Area_Around(patched, brow), 1.5 * Area_Around(alone, brow)) << brow;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Import, RealHeadTest,
    ::testing::Values(
        RealHead{"CgalHeadAndNeck", "cgal-head.off", {-1, 0, 0}, {0, 1, 0}, {}},
        RealHead{"CgalFaceMask", "cgal-nefertiti.off", {0, 0, 1}, {0, 1, 0}, {}},
        RealHead{"MediapipeCanonicalFace", "mediapipe-canonical-face.obj", {0, 0, 1}, {0, 1, 0}, {}},
        // The beret's brim stands out over the brows, and the guess takes
        // the front-most surface there.
        RealHead{"OpenArenaBeret", "openarena-beret-head.obj", {1, 0, 0}, {0, 0, 1}, {"42", "43"},
                 false}),
    Case_Label());

// The face mask turned to look every way, and tilted between.
struct Turn {
    std::string label;
    std::array<Vec3, 3> rows;  // rotation applied to the fixture's points
    // Between the axes nothing squares the found axes up, and the mask's own
    // forward (the mean facing round its nose) lies some 10 degrees from
    // the view its landmarks were picked in: the spots move with that.
    double reach = 1.0;
};

Vec3 Turned(const Turn& turn, Vec3 p) {
    return {Dot(turn.rows[0], p), Dot(turn.rows[1], p), Dot(turn.rows[2], p)};
}

class TurnedHeadTest : public AssetTest, public ::testing::WithParamInterface<Turn> {};

TEST_P(TurnedHeadTest, GuessFollowsTheTurn) {
    const Turn& turn = GetParam();
    Mesh mesh = Mesh_Read(kFixtures + "/cgal-nefertiti.off");
    for (Vec3& p : mesh.points) p = Turned(turn, p);
    File_Write("head.obj", Obj_Text(mesh));
    ASSERT_EQ(Import_Run("head.obj --guess"), 0) << File_Read("run.txt");
    const std::string guessed = File_Read("run.txt");
    Vec3 forward, up;
    ASSERT_TRUE(Axes_Read(guessed, forward, up)) << guessed;
    EXPECT_LT(Degrees_Between(forward, Turned(turn, {0, 0, 1})), 15.0) << guessed;
    EXPECT_LT(Degrees_Between(up, Turned(turn, {0, 1, 0})), 15.0) << guessed;
    const Spots guess = Landmarks_Text_Parse(guessed);
    const double limit = Distance_Limit(Mesh_Read("head.obj"));
    for (const auto& [name, spot] : Landmarks_Text_Parse(File_Read(kFixtures + "/cgal-nefertiti.lm"))) {
        ASSERT_EQ(guess.count(name), 1u) << guessed;
        EXPECT_LT(Length(guess.at(name) - Turned(turn, spot)), turn.reach * limit) << name << "\n" << guessed;
    }
    File_Write("guess.lm", guessed);
    EXPECT_EQ(Import_Run("head.obj --landmarks guess.lm -o out"), 0) << File_Read("run.txt");
}

const double kHalf = std::sqrt(0.5);
const double kCos30 = std::cos(kPi / 6), kSin30 = std::sin(kPi / 6);

INSTANTIATE_TEST_SUITE_P(
    Import, TurnedHeadTest,
    ::testing::Values(
        Turn{"FacingPlusZ", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        Turn{"FacingMinusZ", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}},
        Turn{"FacingPlusX", {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
        Turn{"FacingMinusX", {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}},
        Turn{"FacingPlusYUpMinusZ", {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},
        Turn{"FacingMinusYUpPlusZ", {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}},
        Turn{"TiltedThirtyDegreesDown", {{{1, 0, 0}, {0, kCos30, kSin30}, {0, -kSin30, kCos30}}}, 1.5},
        Turn{"TurnedFortyFiveDegrees", {{{kHalf, 0, kHalf}, {0, 1, 0}, {-kHalf, 0, kHalf}}}, 1.5}),
    Case_Label());

// Every triangle split in four, `levels` times: the original points keep
// their numbers, so the fixture's landmarks still name the same spots.
Mesh Mesh_Subdivide(Mesh mesh, int levels) {
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<int, int>, int> middle;
        auto mid = [&](int a, int b) {
            const auto [at, added] = middle.try_emplace({std::min(a, b), std::max(a, b)},
                                                        static_cast<int>(mesh.points.size()));
            if (added) mesh.points.push_back((mesh.points[static_cast<size_t>(a)] +
                                              mesh.points[static_cast<size_t>(b)]) * 0.5);
            return at->second;
        };
        std::vector<std::array<int, 3>> split;
        for (const auto& [a, b, c] : mesh.triangles) {
            const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            split.insert(split.end(), {{a, ab, ca}, {ab, b, bc}, {ca, bc, c}, {ab, bc, ca}});
        }
        mesh.triangles = std::move(split);
    }
    return mesh;
}

void Off_Write(const std::string& path, const Mesh& mesh) {
    std::string text = "OFF\n" + std::to_string(mesh.points.size()) + " " +
                       std::to_string(mesh.triangles.size()) + " 0\n";
    char line[120];
    for (const Vec3& p : mesh.points) {
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", p.x, p.y, p.z);
        text += line;
    }
    for (const auto& [a, b, c] : mesh.triangles) {
        std::snprintf(line, sizeof line, "3 %d %d %d\n", a, b, c);
        text += line;
    }
    File_Write(path, text);
}

struct Thinning {
    std::string label;
    int levels = 0;  // four-way splits of the fixture first: a dense mesh is thinned in halves
};

class ThinnedHeadTest : public AssetTest, public ::testing::WithParamInterface<Thinning> {};

TEST_P(ThinnedHeadTest, KeepsTheHandlesWhereTheyWere) {
    const std::string fixture = kFixtures + "/cgal-head.off";
    const std::string hand = kFixtures + "/cgal-head.lm";
    const Mesh mesh = Mesh_Subdivide(Mesh_Read(fixture), GetParam().levels);
    Off_Write("head.off", mesh);
    ASSERT_EQ(Import_Run(fixture + " --landmarks " + hand + " -o full"), 0) << File_Read("run.txt");
    ASSERT_EQ(Import_Run("head.off --landmarks " + hand + " -o thin --max-triangles 600"), 0)
        << File_Read("run.txt");
    EXPECT_NE(File_Read("run.txt").find("thinned from " + std::to_string(mesh.triangles.size()) +
                                        " triangles (--max-triangles 600)"),
              std::string::npos)
        << File_Read("run.txt");
    const Model full = Model_Read("full/data/models/face.dat");
    const Model thin = Model_Read("thin/data/models/face.dat");
    // Thinned to about the budget; the fans round the handles may add a few.
    EXPECT_LT(thin.triangles.size(), 700u);
    EXPECT_GT(thin.triangles.size(), 300u);
    EXPECT_LT(thin.points.size(), full.points.size());
    // Each handle is still where it was and still carries the surface round it.
    for (const std::string& name : kHandles) {
        const int v = std::stoi(name);
        EXPECT_LT(Length(thin.points[v] - full.points[v]), 1e-6) << name;
        size_t carried = 0;
        for (const Model::Triangle& t : thin.triangles) {
            carried += std::count(t.corners.begin(), t.corners.end(), v);
        }
        EXPECT_GE(carried, 3u) << name;
    }
    for (const Model::Triangle& t : thin.triangles) ASSERT_GE(t.texture, 0);
}

INSTANTIATE_TEST_SUITE_P(Import, ThinnedHeadTest,
                         ::testing::Values(Thinning{"AsRead", 0}, Thinning{"SplitThrice", 3}),
                         Case_Label());

class PaintedSkinTest : public AssetTest {};

TEST_F(PaintedSkinTest, ImageWithoutTextureCoordinatesGivesWayToPaintedSkin) {
    const Mesh mesh = Mesh_Read(kFixtures + "/cgal-nefertiti.off");
    File_Write("head.obj", "mtllib head.mtl\nusemtl hat\n" + Obj_Text(mesh));
    File_Write("head.mtl", "newmtl hat\nmap_Kd " + kFixtures + "/openarena-beret-hat.png\n");
    ASSERT_EQ(Import_Run("head.obj --landmarks " + kFixtures + "/cgal-nefertiti.lm -o out"), 0)
        << File_Read("run.txt");
    const Model face = Model_Read("out/data/models/face.dat");
    ASSERT_EQ(face.textures.back(), "data/textures/skin.png");
    for (const Model::Triangle& t : face.triangles) {
        ASSERT_EQ(t.texture, static_cast<int>(face.textures.size()) - 1);
    }
}

// An 8-bit RGBA PNG as the asset writer makes it: one IDAT stream of
// filtered rows. Empty when it is anything else.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows from the top
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

Rgba Png_Read(const std::string& bytes) {
    Rgba image;
    auto u32 = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
    };
    std::string packed;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = u32(at);
        const std::string type = bytes.substr(at + 4, 4);
        if (type == "IHDR") {
            image.width = static_cast<int>(u32(at + 8));
            image.height = static_cast<int>(u32(at + 12));
            if (bytes[at + 16] != 8 || bytes[at + 17] != 6) return {};
        } else if (type == "IDAT") {
            packed += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(image.height));
    uLongf raw_size = static_cast<uLongf>(raw.size());
    if (image.width <= 0 ||
        uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        raw_size != raw.size()) {
        return {};
    }
    image.pixels.resize(stride * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t filter = raw[static_cast<size_t>(y) * (stride + 1)];
        const uint8_t* in = &raw[static_cast<size_t>(y) * (stride + 1) + 1];
        uint8_t* out = &image.pixels[static_cast<size_t>(y) * stride];
        const uint8_t* above = y > 0 ? out - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? out[i - 4] : 0, b = above ? above[i] : 0,
                      c = above && i >= 4 ? above[i - 4] : 0;
            int predicted = 0;
            switch (filter) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: break;
            }
            out[i] = static_cast<uint8_t>(in[i] + predicted);
        }
    }
    return image;
}

// Mean of each channel over a box given in texture coordinates (v up).
std::array<double, 3> Mean_Colour(const Rgba& image, double u0, double u1, double v0, double v1) {
    std::array<double, 3> sum{};
    int count = 0;
    for (int y = static_cast<int>((1.0 - v1) * image.height); y < static_cast<int>((1.0 - v0) * image.height); ++y) {
        for (int x = static_cast<int>(u0 * image.width); x < static_cast<int>(u1 * image.width); ++x) {
            for (int c = 0; c < 3; ++c) sum[c] += image.At(x, y)[c];
            ++count;
        }
    }
    for (double& v : sum) v /= std::max(count, 1);
    return sum;
}

TEST_F(PaintedSkinTest, PaintedSkinTakesTheColourAndTheLightFromTheUpperLeft) {
    const std::string model = kFixtures + "/mediapipe-canonical-face.obj";
    ASSERT_EQ(Import_Run(model + " --landmarks " + kFixtures + "/mediapipe-canonical-face.lm -o out" +
                         " --skin-colour '#4080c0'"),
              0)
        << File_Read("run.txt");
    const Rgba skin = Png_Read(File_Read("out/data/textures/skin.png"));
    ASSERT_GT(skin.width, 0);
    // The face is unwrapped round the middle of the image; its own right
    // (the viewer's left, where the light is) lies at larger u.
    const auto lit = Mean_Colour(skin, 0.55, 0.62, 0.35, 0.65);
    const auto shaded = Mean_Colour(skin, 0.38, 0.45, 0.35, 0.65);
    for (const auto& colour : {lit, shaded}) {
        EXPECT_LT(colour[0], colour[1]);
        EXPECT_LT(colour[1], colour[2]);
    }
    EXPECT_GT(lit[2], shaded[2] + 10.0) << lit[2] << " " << shaded[2];
}

// Bad values of the new options are usage errors, like the old ones.
struct BadOption {
    std::string label;
    std::string arguments;
    std::string message;
};

class BadOptionTest : public AssetTest, public ::testing::WithParamInterface<BadOption> {};

TEST_P(BadOptionTest, IsAUsageError) {
    const BadOption& bad = GetParam();
    EXPECT_EQ(Import_Run(kFixtures + "/cgal-nefertiti.off " + bad.arguments), 2);
    EXPECT_NE(File_Read("run.txt").find(bad.message), std::string::npos) << File_Read("run.txt");
    EXPECT_FALSE(Path_Exists("out"));
}

INSTANTIATE_TEST_SUITE_P(
    Import, BadOptionTest,
    ::testing::Values(
        BadOption{"FrontNoAxis", "--guess --front +w", "--front is +x -x +y -y +z -z or a direction x,y,z"},
        BadOption{"FrontZeroVector", "--guess --front 0,0,0", "--front is +x"},
        BadOption{"SkinNotHex", "--landmarks x.lm -o out --skin-colour '#12345g'",
                  "--skin-colour needs a colour #RRGGBB"},
        BadOption{"SkinShort", "--landmarks x.lm -o out --skin-colour '#fff'",
                  "--skin-colour needs a colour #RRGGBB"},
        BadOption{"RadiusNegative", "--landmarks x.lm -o out --handle-radius -1",
                  "--handle-radius needs a distance of 0 or more"},
        BadOption{"NoTriangles", "--landmarks x.lm -o out --max-triangles 0",
                  "--max-triangles needs a count of 1 or more"}),
    Case_Label());

}  // namespace
