// zerbavin-import run as a command: a glTF head with its embedded image, the
// archive output with index landmarks, the landmark guess, and every refusal.
#include <sys/wait.h>

#include <csignal>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/model.h"
#include "engine/assets/pak.h"
#include "tests/assets/asset_test_support.h"
#include "tests/import/landmarks_text.h"
#include "tools/common/png_writer.h"
#include "tools/common/vec.h"

namespace fs = std::filesystem;

namespace {

// What Import_Run gives for a tool killed by SIGKILL, as a shell reports it.
constexpr int kKilled = 128 + SIGKILL;

// Runs the tool with shell-word arguments; stdout and stderr land in "run.txt".
int Import_Run(const std::string& arguments) {
    const std::string command = std::string(ZERBAVIN_IMPORT_TOOL) + " " + arguments +
                                " >run.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

void Bytes_Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Bytes_Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Every file below `folder` with its contents.
std::map<std::string, std::string> Tree_Read(const std::string& folder) {
    std::map<std::string, std::string> tree;
    for (const std::string& file : Files_Under(folder)) {
        tree[file] = Bytes_Read(folder + "/" + file);
    }
    return tree;
}

// A folder a user already runs the toy from: an earlier import, packed and
// loose, and a file of their own beside data/.
void User_Folder_Make(const std::string& folder) {
    fs::create_directories(folder + "/data/models");
    fs::create_directories(folder + "/data/textures");
    Bytes_Write(folder + "/notes.txt", "my notes");
    Bytes_Write(folder + "/data/models/face.dat", "my face");
    Bytes_Write(folder + "/data/textures/red.png", "my texture");
    Bytes_Write(folder + "/data/models.pak", "my earlier import's archive");
}

// The test head: a 10 x 10 grid of points 1 apart in the plane z = 0, centred
// on the origin, facing +z; point (i, j) is number 10 j + i.
constexpr int kSide = 10;
double Grid_X(int i) { return i - 4.5; }

std::vector<int> Grid_Indices() {
    std::vector<int> indices;
    for (int j = 0; j + 1 < kSide; ++j) {
        for (int i = 0; i + 1 < kSide; ++i) {
            const int a = j * kSide + i;
            for (int v : {a, a + 1, a + kSide + 1, a, a + kSide + 1, a + kSide}) indices.push_back(v);
        }
    }
    return indices;
}

// Landmarks on grid points: brows in row 8, mouth in rows 1 to 3, eyes in
// row 6 behind the surface. The head looks along +z, so its own left is +x. `line` overrides any line by its name.
std::string Grid_Landmarks(const std::string& replaced = "", const std::string& line = "") {
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"42", "-2.5 3.5 0"},  {"43", "2.5 3.5 0"},   {"38", "-2.5 -2.5 0"},
        {"83", "2.5 -2.5 0"},  {"10", "-0.5 -1.5 0"}, {"58", "0.5 -1.5 0"},
        {"16", "-0.5 -3.5 0"}, {"63", "0.5 -3.5 0"},  {"eye_left", "2 1.5 -1"},
        {"eye_right", "-2 1.5 -1"}};
    std::string text = "# test head\n";
    for (const auto& [name, where] : lines) {
        if (name == replaced) {
            text += line.empty() ? "" : line + "\n";
        } else {
            text += name + " " + where + "\n";
        }
    }
    return text;
}

// A turn of the test head: where its own left (+x), up (+y) and forward
// (+z) directions go.
struct Turn {
    Vec3 left{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    Vec3 operator()(Vec3 p) const { return left * p.x + up * p.y + forward * p.z; }
};

std::string Xyz_Text(Vec3 p) {
    char text[100];
    std::snprintf(text, sizeof text, "%.9g %.9g %.9g", p.x, p.y, p.z);
    return text;
}

// The landmarks text with every position turned.
std::string Landmarks_Turned(const std::string& text, const Turn& turn) {
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        Vec3 p;
        if (line[0] != '#' && fields >> name >> p.x >> p.y >> p.z) line = name + " " + Xyz_Text(turn(p));
        out += line + "\n";
    }
    return out;
}

std::string Text_Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// The landmarks with the eye lines' names exchanged.
std::string Eyes_Swapped(std::string text) {
    const size_t left = text.find("eye_left"), right = text.find("eye_right");
    text.replace(right, 9, "eye_left");
    text.replace(left, 8, "eye_right");  // before `right`, so its position holds
    return text;
}

// The grid as OBJ, one material per image name given (the first images'
// materials cover the triangles; a missing image file is the caller's choice),
// turned, and with vertex 3's coordinates replaced by `vertex3` if given.
std::string Grid_Obj(const std::vector<std::string>& images, const Turn& turn = {},
                     const std::string& vertex3 = "") {
    std::string mtl, obj = "mtllib head.mtl\n";
    for (size_t m = 0; m < images.size(); ++m) {
        mtl += "newmtl m" + std::to_string(m) + "\nmap_Kd " + images[m] + "\n";
    }
    Bytes_Write("head.mtl", mtl);
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            const bool replaced = j == 0 && i == 3 && !vertex3.empty();
            obj += "v " + (replaced ? vertex3 : Xyz_Text(turn({Grid_X(i), Grid_X(j), 0}))) + "\n";
        }
    }
    const std::vector<int> indices = Grid_Indices();
    for (size_t t = 0; t * 3 < indices.size(); ++t) {
        if (!images.empty()) {
            obj += "usemtl m" + std::to_string(t % images.size()) + "\n";
        }
        obj += "f " + std::to_string(indices[3 * t] + 1) + " " + std::to_string(indices[3 * t + 1] + 1) +
               " " + std::to_string(indices[3 * t + 2] + 1) + "\n";
    }
    return obj;
}

void Put_U32(std::string& out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out += static_cast<char>((v >> (8 * b)) & 0xFF);
}
void Put_F32(std::string& out, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    Put_U32(out, v);
}

// glTF 2.0 binary of the grid with texture coordinates u = i / 9, v = j / 9
// (glTF's v runs down the image; point 0's u is `u0`) and `png` as the
// embedded base colour image.
std::string Grid_Glb(const std::string& png, float u0 = 0.0f) {
    std::string positions, uvs, indices;
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            for (double c : {Grid_X(i), Grid_X(j), 0.0}) Put_F32(positions, static_cast<float>(c));
            Put_F32(uvs, i + j == 0 ? u0 : static_cast<float>(i / 9.0));
            Put_F32(uvs, static_cast<float>(j / 9.0));
        }
    }
    const std::vector<int> grid = Grid_Indices();
    for (int v : grid) Put_U32(indices, static_cast<uint32_t>(v));
    std::string bin = positions + uvs + indices + png;
    while (bin.size() % 4 != 0) bin += '\0';
    const size_t uv_at = positions.size(), index_at = uv_at + uvs.size(),
                 png_at = index_at + indices.size();
    auto view = [](size_t offset, size_t length) {
        return "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
               ",\"byteLength\":" + std::to_string(length) + "}";
    };
    std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
        "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":"
        "{\"POSITION\":0,\"TEXCOORD_0\":1},\"indices\":2,\"material\":0}]}],"
        "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"bufferView\":3,\"mimeType\":\"image/png\"}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":100,\"type\":\"VEC3\","
        "\"min\":[-4.5,-4.5,0],\"max\":[4.5,4.5,0]},"
        "{\"bufferView\":1,\"componentType\":5126,\"count\":100,\"type\":\"VEC2\"},"
        "{\"bufferView\":2,\"componentType\":5125,\"count\":" + std::to_string(grid.size()) +
        ",\"type\":\"SCALAR\"}],\"bufferViews\":[" + view(0, positions.size()) + "," +
        view(uv_at, uvs.size()) + "," + view(index_at, indices.size()) + "," +
        view(png_at, png.size()) + "],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) +
        "}]}";
    while (json.size() % 4 != 0) json += ' ';
    std::string glb = "glTF";
    Put_U32(glb, 2);
    Put_U32(glb, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    Put_U32(glb, static_cast<uint32_t>(json.size()));
    glb += "JSON";
    glb += json;
    Put_U32(glb, static_cast<uint32_t>(bin.size()));
    glb += std::string("BIN\0", 4);
    glb += bin;
    return glb;
}

// 4 x 2 image: top row red, bottom row blue, so a flip or a channel swap shows.
RgbaImage Two_Rows() {
    RgbaImage image(4, 2);
    for (int x = 0; x < 4; ++x) {
        const uint8_t top[4] = {255, 0, 0, 255}, bottom[4] = {0, 0, 255, 128};
        std::memcpy(image.at(x, 0), top, 4);
        std::memcpy(image.at(x, 1), bottom, 4);
    }
    return image;
}

const std::vector<std::array<int, 3>> kHandlePoints = {{42, 2, 8}, {43, 7, 8}, {38, 2, 2},
                                                       {83, 7, 2}, {10, 4, 3}, {58, 5, 3},
                                                       {16, 4, 1}, {63, 5, 1}};

// The same spots by index: grid point (i, j) is vertex 10 j + i of the file.
// `first` replaces the first line.
std::string Grid_Index_Landmarks(const std::string& first = "") {
    std::string landmarks = "eye_left 2 1.5 -1\neye_right -2 1.5 -1\n";
    for (const auto& [vertex, i, j] : kHandlePoints) {
        const std::string line = std::to_string(vertex) + " " + std::to_string(10 * j + i) + "\n";
        landmarks += first.empty() || vertex != 42 ? line : first + "\n";
    }
    return landmarks;
}

class ImportToolTest : public AssetTest {
protected:
    // The image as the importer writes it (zlib's default level).
    std::string Png_Bytes(const RgbaImage& image) {
        std::string error;
        EXPECT_TRUE(Png_Write("made.png", image, error, 6)) << error;
        const std::string bytes = Bytes_Read("made.png");
        fs::remove("made.png");
        return bytes;
    }
    // Loads the imported face from inside `folder`, as the program would.
    void Face_Load(const std::string& folder, CKestruneModel& face) {
        const fs::path back = fs::current_path();
        fs::current_path(folder);
        EXPECT_TRUE(face.File_Load("data/models/face.dat"));
        fs::current_path(back);
    }
};

// The grid as placed: eyes 4 apart become 5.2 apart, so lengths grow by 1.3.
constexpr double kScale = 5.2 / 4.0;

Vec3 Position(const CKestruneModel& face, int vertex) {
    const Vector3 p = face.vertices[vertex].position;
    return {p.x, p.y, p.z};
}

// Checks the placement through the handles (42 is grid point (2, 8), 38 is
// (2, 2)) and reads back the grid point of any vertex.
class PlacedGrid {
public:
    explicit PlacedGrid(const CKestruneModel& face) : face_(face) {
        // The eyes' line runs along x, flipped: the head now looks along -z.
        const Vec3 j_step = Position(face, 42) - Position(face, 38);
        EXPECT_NEAR(j_step.x, 0.0, 1e-4);
        EXPECT_NEAR(Length(j_step), 6 * kScale, 1e-4);
        j_axis_ = Normalize(j_step);
        // The mouth centre, sqrt(17) from the eye midpoint in the source, lies
        // in the generated face's mouth direction from (0, 2.5, 6).
        Vec3 mouth;
        for (int v : {38, 83, 10, 58, 16, 63}) mouth = mouth + Position(face, v) * (1.0 / 6);
        const Vec3 down = mouth - Vec3{0.0, 2.5, 6.0};
        const Vec3 expected = Normalize(Vec3{0.0, -6.5066667, -1.5496377}) * (std::sqrt(17.0) * kScale);
        EXPECT_NEAR(Length(down - expected), 0.0, 1e-3);
    }
    std::array<int, 2> Point_Of(int vertex) const {
        const Vec3 p = Position(face_, vertex);
        return {static_cast<int>(std::lround(4.5 - p.x / kScale)),
                static_cast<int>(std::lround(2 + Dot(p - Position(face_, 38), j_axis_) / kScale))};
    }

private:
    const CKestruneModel& face_;
    Vec3 j_axis_;
};

TEST_F(ImportToolTest, GltfWithEmbeddedPngImportsWithItsTexture) {
    Bytes_Write("head.glb", Grid_Glb(Png_Bytes(Two_Rows())));
    Bytes_Write("head.lm", Grid_Landmarks());
    ASSERT_EQ(Import_Run("head.glb --landmarks head.lm -o out --handle-radius 0"), 0) << File_Read("run.txt");
    EXPECT_NE(File_Read("run.txt").find("placed: face = 1.3 * R"), std::string::npos)
        << File_Read("run.txt");

    CKestruneModel face;
    Face_Load("out", face);
    ASSERT_EQ(face.vertex_count, 100);
    ASSERT_EQ(face.triangle_count, 162);
    ASSERT_EQ(decoded_paths, (std::vector<std::string>{"data/textures/head.png"}));
    // Every triangle names that one image (texture index 0 after its number).
    std::istringstream file(File_Read("out/data/models/face.dat"));
    std::string line;
    for (int skipped = 0; skipped < 3 + 100; ++skipped) std::getline(file, line);
    for (int t = 0; std::getline(file, line); ++t) {
        EXPECT_EQ(line.rfind(std::to_string(t) + " 0 0 ", 0), 0u) << line;
    }
    // Decoded and written again, the image keeps its rows and channels.
    EXPECT_EQ(Bytes_Read("out/data/textures/head.png"), Png_Bytes(Two_Rows()));

    // The controls' vertices are the landmarked grid points.
    const PlacedGrid grid(face);
    for (const auto& [vertex, i, j] : kHandlePoints) {
        EXPECT_EQ(grid.Point_Of(vertex), (std::array<int, 2>{i, j})) << "vertex " << vertex;
    }
    // Every corner keeps its texture coordinates, v turned to count from the
    // image's bottom: find each corner's grid point by its u and v.
    for (int t = 0; t < face.triangle_count; ++t) {
        const Triangle& triangle = face.triangles[t];
        for (int c = 0; c < 3; ++c) {
            const int i = static_cast<int>(std::lround(triangle.tex_coords[c].u * 9));
            const int j = static_cast<int>(std::lround((1.0 - triangle.tex_coords[c].v) * 9));
            EXPECT_EQ(grid.Point_Of(triangle.indices[c]), (std::array<int, 2>{i, j}))
                << "triangle " << t << " corner " << c;
        }
    }
}

TEST_F(ImportToolTest, PakOutputWithIndexLandmarksAndShippedAssets) {
    Bytes_Write("head.glb", Grid_Glb(Png_Bytes(Two_Rows())));
    Bytes_Write("head.lm", Grid_Index_Landmarks());
    fs::create_directories("shipped/models");
    fs::create_directories("shipped/textures");
    for (const char* asset : {"models/eye.dat", "textures/eye.png", "textures/font.png",
                              "textures/font_list.txt"}) {
        Bytes_Write(std::string("shipped/") + asset, asset);
    }
    ASSERT_EQ(Import_Run("head.glb --landmarks head.lm --indices --pak -o out "
                         "--with-shipped-assets=shipped"),
              0)
        << File_Read("run.txt");
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator("out")) {
        if (entry.is_regular_file()) written.push_back(entry.path().generic_string());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"out/data/models.pak", "out/data/textures.pak"}));

    CKestruneModel face;
    Face_Load("out", face);
    ASSERT_EQ(face.vertex_count, 100);
    const PlacedGrid grid(face);
    for (const auto& [vertex, i, j] : kHandlePoints) {
        EXPECT_EQ(grid.Point_Of(vertex), (std::array<int, 2>{i, j})) << "vertex " << vertex;
    }
    EXPECT_EQ(decoded_paths.size(), 1u);  // the image, extracted from its archive
    CKestrunePak textures;
    ASSERT_TRUE(textures.Directory_Load("out/data/textures.pak"));
    EXPECT_EQ(textures.header.entry_count, 4u);  // head.png and the three shipped files
}

TEST_F(ImportToolTest, ReplaceSwapsTheWholeDataFolderAndKeepsTheRest) {
    Bytes_Write("red.png", Png_Bytes(Two_Rows()));
    Bytes_Write("head.obj", Grid_Obj({"red.png"}));
    Bytes_Write("head.lm", Grid_Landmarks());
    ASSERT_EQ(Import_Run("head.obj --landmarks head.lm -o fresh"), 0) << File_Read("run.txt");
    User_Folder_Make("out");
    ASSERT_EQ(Import_Run("head.obj --landmarks head.lm -o out --replace"), 0) << File_Read("run.txt");
    // The earlier archive is gone with the old data/, so it cannot shadow the new face.
    auto expected = Tree_Read("fresh");
    expected["notes.txt"] = "my notes";
    EXPECT_EQ(Tree_Read("out"), expected);
    EXPECT_EQ(Bytes_Read("out/data/textures/red.png"), Png_Bytes(Two_Rows()));
    CKestruneModel face;
    Face_Load("out", face);
    EXPECT_EQ(face.vertex_count, 100);
}

// A data/ that links to a folder elsewhere is replaced as a link: the
// folder it named keeps every file.
TEST_F(ImportToolTest, ReplaceLeavesTheFolderALinkedDataNamed) {
    Bytes_Write("head.obj", Grid_Obj({}));
    Bytes_Write("head.lm", Grid_Landmarks());
    ASSERT_EQ(Import_Run("head.obj --landmarks head.lm -o fresh"), 0) << File_Read("run.txt");
    User_Folder_Make("mine");
    const auto before = Tree_Read("mine");
    fs::create_directories("out");
    fs::create_directory_symlink(fs::absolute("mine/data"), "out/data");
    ASSERT_EQ(Import_Run("head.obj --landmarks head.lm -o out --replace"), 0) << File_Read("run.txt");
    EXPECT_EQ(Tree_Read("mine"), before);
    EXPECT_FALSE(fs::is_symlink("out/data"));
    EXPECT_EQ(Tree_Read("out"), Tree_Read("fresh"));
}

// Killed at each step in turn, the import leaves the user's data/ wholly old
// or wholly new, and the next run clears what the killed one left.
TEST_F(ImportToolTest, ReplaceIsAllOrNothingWhenKilledAtAnyStep) {
    Bytes_Write("red.png", Png_Bytes(Two_Rows()));
    Bytes_Write("head.obj", Grid_Obj({"red.png"}));
    Bytes_Write("head.lm", Grid_Landmarks());
    const std::string arguments = "head.obj --landmarks head.lm --pak -o ";
    ASSERT_EQ(Import_Run(arguments + "fresh"), 0) << File_Read("run.txt");
    const auto fresh = Tree_Read("fresh/data");
    User_Folder_Make("out");
    const auto old = Tree_Read("out/data");

    int left_old = 0, left_new = 0;
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 50) << "the import never finished";
        setenv("ZERBAVIN_OUTPUT_KILL_AT", std::to_string(step).c_str(), 1);
        const int code = Import_Run(arguments + "out --replace");
        unsetenv("ZERBAVIN_OUTPUT_KILL_AT");
        if (code == 0) break;
        ASSERT_EQ(code, kKilled) << File_Read("run.txt");
        const auto data = Tree_Read("out/data");
        EXPECT_TRUE(data == old || data == fresh) << "step " << step << " left a mixture";
        EXPECT_EQ(File_Read("out/notes.txt"), "my notes") << "step " << step;
        if (data == fresh) {
            ++left_new;
            fs::remove_all("out/data");
            User_Folder_Make("out");  // old again, for the next step
        } else {
            left_old += data == old;
        }
    }
    EXPECT_GT(left_old, 0);
    EXPECT_GT(left_new, 0);
    EXPECT_EQ(Tree_Read("out/data"), fresh);
    EXPECT_EQ(Files_Under("out").size(), fresh.size() + 1) << "leftovers beside data/ and notes.txt";

    // Killed right after creating a new folder, the next run into it is not refused.
    setenv("ZERBAVIN_OUTPUT_KILL_AT", "1", 1);
    EXPECT_EQ(Import_Run(arguments + "new"), kKilled);
    unsetenv("ZERBAVIN_OUTPUT_KILL_AT");
    EXPECT_EQ(Import_Run(arguments + "new"), 0) << File_Read("run.txt");
    EXPECT_EQ(Tree_Read("new"), Tree_Read("fresh"));
}

TEST_F(ImportToolTest, GuessFindsTheShippedFaceTurnedScaledAndMoved) {
    // The shipped face looks along -z; turned half round about y, doubled and
    // moved it looks along +z, the guess's default.
    const std::string export_command = std::string("python3 ") + ZERBAVIN_OBJ_EXPORT + " " +
                                       ZERBAVIN_DATA_DIR + " src";
    ASSERT_EQ(std::system(export_command.c_str()), 0);
    auto moved = [](Vec3 p) { return Vec3{-2 * p.x + 1, 2 * p.y - 3, -2 * p.z + 5}; };
    std::istringstream original(File_Read("src/head.obj"));
    std::ostringstream turned;
    std::string line;
    while (std::getline(original, line)) {
        Vec3 p;
        if (line.rfind("v ", 0) == 0 && std::sscanf(line.c_str(), "v %lf %lf %lf", &p.x, &p.y, &p.z) == 3) {
            p = moved(p);
            char text[100];
            std::snprintf(text, sizeof text, "v %.6f %.6f %.6f", p.x, p.y, p.z);
            line = text;
        }
        turned << line << "\n";
    }
    Bytes_Write("src/head.obj", turned.str());

    ASSERT_EQ(Import_Run("src/head.obj --guess"), 0) << File_Read("run.txt");
    const std::string guessed = File_Read("run.txt");
    const auto guess = Landmarks_Text_Parse(guessed);
    const auto shipped = Landmarks_Text_Parse(File_Read("src/head.lm"));
    ASSERT_EQ(guess.size(), 10u) << guessed;
    for (const auto& [name, spot] : shipped) {
        const bool eye = name.rfind("eye", 0) == 0;
        EXPECT_NEAR(Length(guess.at(name) - moved(spot)), 0.0, eye ? 0.1 : 1e-4) << name;
    }
    // The guess is a landmarks file the import takes as it is.
    Bytes_Write("guess.lm", guessed);
    EXPECT_EQ(Import_Run("src/head.obj --landmarks guess.lm -o out"), 0) << File_Read("run.txt");
}

// The head of a refused import, written as head.obj unless said otherwise.
enum class Head { Grid, None, Garbage, Points, Square, Line, FarPly, UvNan };

struct BadInput {
    std::string label{};
    Head head = Head::Grid;
    std::vector<std::string> images{};  // materials of the grid head
    std::string landmarks{};          // the landmarks file's text
    std::string arguments{};          // after "MODEL --landmarks head.lm -o out"
    std::string message{};            // expected in the error
    bool user_folder = false;         // "out" is a user's folder (User_Folder_Make)
    std::string vertex3{};            // coordinates replacing the grid's vertex 3
};

class ImportRefusalTest : public ImportToolTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ImportRefusalTest, SaysWhyAndWritesNothing) {
    const BadInput& bad = GetParam();
    Bytes_Write("red.png", Png_Bytes(Two_Rows()));
    std::string model = "head.obj";
    switch (bad.head) {
        case Head::Grid: Bytes_Write(model, Grid_Obj(bad.images, {}, bad.vertex3)); break;
        case Head::None: break;
        case Head::Garbage: model = "head.xyz9"; Bytes_Write(model, std::string("\x01\x02zz", 4)); break;
        case Head::Points: Bytes_Write(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\n"); break;
        case Head::Line:  // three triangles on one line, one of them with a corner twice
            Bytes_Write(model, "v 0 0 0\nv 1 1 1\nv 2 2 2\nv 3 3 3\nf 1 2 3\nf 2 3 4\nf 1 1 2\n");
            break;
        case Head::UvNan:
            model = "head.glb";
            Bytes_Write(model, Grid_Glb(Png_Bytes(Two_Rows()), std::nanf("")));
            break;
        case Head::FarPly:  // read by Assimp: its vertex numbers are Assimp's
            model = "head.ply";
            Bytes_Write(model,
                        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                        "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                        "end_header\n0 0 0\n0 -1e30 0\n1 0 0\n3 0 1 2\n");
            break;
        case Head::Square:
            Bytes_Write(model, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
            break;
    }
    Bytes_Write("head.lm", bad.landmarks);
    if (bad.user_folder) User_Folder_Make("out");
    const std::map<std::string, std::string> before =
        bad.user_folder ? Tree_Read("out") : std::map<std::string, std::string>{};
    EXPECT_EQ(Import_Run(model + " --landmarks head.lm -o out " + bad.arguments), 1);
    const std::string said = File_Read("run.txt");
    EXPECT_NE(said.find(bad.message), std::string::npos) << said << "landmarks:\n" << bad.landmarks;
    if (bad.user_folder) {
        EXPECT_EQ(Tree_Read("out"), before);
    } else {
        EXPECT_FALSE(Path_Exists("out"));
    }
}

const std::string kLandmarks = Grid_Landmarks();

INSTANTIATE_TEST_SUITE_P(
    Import, ImportRefusalTest,
    ::testing::Values(
        BadInput{"NoFile", Head::None, {}, kLandmarks, "", "head.obj: cannot open the file"},
        BadInput{"NotAModel", Head::Garbage, {}, kLandmarks, "",
                 "head.xyz9: not a model file Assimp can read"},
        BadInput{"NoTriangles", Head::Points, {}, kLandmarks, "",
                 "head.obj: the file holds no triangles"},
        BadInput{"TooFewPoints", Head::Square, {}, kLandmarks, "",
                 "head.obj: 4 points; the face controls need at least 84"},
        BadInput{"SixImages", Head::Grid, {"red.png", "a.png", "b.png", "c.png", "d.png", "e.png"},
                 kLandmarks, "", "head.obj: the materials use 6 images; a model file holds at most 5"},
        BadInput{"ImageUnreadable", Head::Grid, {"red.png", "missing.png"}, kLandmarks, "",
                 "missing.png: cannot read the image"},
        BadInput{"NoLandmarksFile", Head::Grid, {}, kLandmarks, "--landmarks none.lm",
                 "none.lm: cannot open the landmarks file"},
        BadInput{"LandmarkMissing", Head::Grid, {}, Grid_Landmarks("eye_right"), "",
                 "head.lm: missing landmarks: eye_right"},
        BadInput{"LandmarkUnknown", Head::Grid, {}, kLandmarks + "nose 0 0 0\n", "",
                 "head.lm:12: unknown landmark 'nose'"},
        BadInput{"LandmarkTwice", Head::Grid, {}, kLandmarks + "38 1 1 0\n", "",
                 "head.lm:12: landmark 38 given twice"},
        BadInput{"LandmarkShort", Head::Grid, {}, Grid_Landmarks("16", "16 -0.5 -3.5"), "",
                 "head.lm:8: landmark 16 needs three coordinates x y z"},
        BadInput{"LandmarkFar", Head::Grid, {}, Grid_Landmarks("38", "38 -2.5 -2.5 3"),
                 "--max-distance 2",
                 "head.lm: handle 38 at (-2.5, -2.5, 3) is 3 from the nearest vertex (at most 2 "
                 "allowed)"},
        BadInput{"HandlesShareAVertex", Head::Grid, {}, Grid_Landmarks("58", "58 -0.4 -1.4 0"), "",
                 "head.lm: handles 10 and 58 fall on the same vertex (-0.5, -1.5, 0)"},
        BadInput{"IndexOutside", Head::Grid, {}, Grid_Index_Landmarks("42 100"), "--indices",
                 "head.lm: handle 42 names vertex 100, but the model has 100 vertices"},
        BadInput{"EyesTogether", Head::Grid, {}, Grid_Landmarks("eye_right", "eye_right 2 1.5 -1"),
                 "", "head.lm: the eye centres coincide"},
        BadInput{"FolderNotEmpty", Head::Grid, {}, kLandmarks, "",
                 "out: the output folder is not empty (--replace replaces its data/)", true},
        BadInput{"ReplaceButImageUnreadable", Head::Grid, {"red.png", "missing.png"}, kLandmarks,
                 "--replace --pak", "missing.png: cannot read the image", true},
        BadInput{.label = "VertexNotANumber", .landmarks = kLandmarks,
                 .message = "head.obj:5: vertex 3 at (nan, -4.5, 0) has a coordinate that is not a number",
                 .vertex3 = "nan -4.5 0"},
        BadInput{.label = "VertexInfinite", .landmarks = kLandmarks,
                 .message = "head.obj:5: vertex 3 at (-1.5, -inf, 0) has an infinite coordinate",
                 .vertex3 = "-1.5 -inf 0"},
        BadInput{.label = "VertexBeyondDoubles", .landmarks = kLandmarks,
                 .message = "head.obj:5: vertex 3 at (-1.5, -4.5, inf) has an infinite coordinate",
                 .vertex3 = "-1.5 -4.5 1e999"},
        BadInput{.label = "VertexFar", .landmarks = kLandmarks,
                 .message = "head.obj:5: vertex 3 at (1e+30, -4.5, 0) has a coordinate beyond 1e6",
                 .vertex3 = "1e30 -4.5 0"},
        BadInput{.label = "VertexFarAsAssimpReadsIt", .head = Head::FarPly, .landmarks = kLandmarks,
                 .message = "head.ply: vertex 1 at (0, -1e+30, 0) has a coordinate beyond 1e6"},
        BadInput{.label = "TextureCoordinateNotANumber", .head = Head::UvNan, .landmarks = kLandmarks,
                 .message = "head.glb: triangle 0 has texture coordinates (nan, 1), not finite "
                            "numbers within 1e6"},
        BadInput{.label = "OnlyZeroAreaTriangles", .head = Head::Line, .landmarks = kLandmarks,
                 .message = "head.obj: all 3 triangles have zero area"},
        BadInput{.label = "EyesAlmostTogether",
                 // 2e-9 apart: the head would be placed at 2.6e9 times its size
                 .landmarks = Text_Replaced(Grid_Landmarks("eye_left", "eye_left 1e-9 1.5 -1"),
                                            "eye_right -2 ", "eye_right -1e-9 "),
                 .message = "head.obj: the landmarks' placement puts the point at (-4.5, -4.5, 0) "
                            "at (",
                 .vertex3 = ""},
        BadInput{.label = "EyesSwapped", .landmarks = Eyes_Swapped(kLandmarks),
                 .message = "head.lm: eye_left lies on the head's right and eye_right on its left"}),
    Case_Label());

// The eyes' sides are judged from the landmarks alone, whichever way the
// head looks: each turned grid imports, and refuses its eyes swapped.
struct Facing {
    std::string label;
    Turn turn;
};

class EyeSidesTest : public ImportToolTest, public ::testing::WithParamInterface<Facing> {};

TEST_P(EyeSidesTest, TakesTheEyesOnTheirSidesAndRefusesThemSwapped) {
    const Turn& turn = GetParam().turn;
    Bytes_Write("head.obj", Grid_Obj({}, turn));
    Bytes_Write("head.lm", Landmarks_Turned(Grid_Landmarks(), turn));
    EXPECT_EQ(Import_Run("head.obj --landmarks head.lm -o out"), 0) << File_Read("run.txt");
    Bytes_Write("head.lm", Landmarks_Turned(Eyes_Swapped(Grid_Landmarks()), turn));
    EXPECT_EQ(Import_Run("head.obj --landmarks head.lm -o swapped"), 1);
    EXPECT_NE(File_Read("run.txt").find("head.lm: eye_left lies on the head's right"),
              std::string::npos)
        << File_Read("run.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Import, EyeSidesTest,
    ::testing::Values(Facing{"AlongPlusZ", {}},
                      Facing{"AlongMinusX", {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
                      Facing{"UpwardsCrownAtMinusZ", {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
                      Facing{"TiltedDownAndTurned", {{0.8, 0, -0.6}, {0.36, 0.8, 0.48}, {0.48, -0.6, 0.64}}}),
    Case_Label());

TEST_F(ImportToolTest, ZeroAreaTrianglesAreDroppedAndCounted) {
    // The grid with two slivers more: one with a corner twice, one along a row.
    std::string obj = Grid_Obj({});
    obj += "f 1 1 2\nf 1 2 3\n";
    Bytes_Write("head.obj", obj);
    Bytes_Write("head.lm", Grid_Landmarks());
    ASSERT_EQ(Import_Run("head.obj --landmarks head.lm -o out"), 0) << File_Read("run.txt");
    EXPECT_NE(File_Read("run.txt").find("head.obj: dropped 2 of 164 triangles for having zero area"),
              std::string::npos)
        << File_Read("run.txt");
    CKestruneModel face;
    Face_Load("out", face);
    for (int t = 0; t < face.triangle_count; ++t) {
        const auto& c = face.triangles[t].indices;
        const Vec3 a = Position(face, c[0]), b = Position(face, c[1]), d = Position(face, c[2]);
        EXPECT_GT(Length(Cross(b - a, d - a)), 1e-3) << "triangle " << t;
    }
}

// A Quake III model (MD3) of one frame and one surface painted with red.png:
// the points (z up, as MD3 has it) and the triangles, with empty tags of the
// names given.
std::string Md3(const std::vector<Vec3>& points, const std::vector<int>& indices,
                const std::vector<std::string>& tags) {
    auto name = [](std::string text, size_t size) {
        text.resize(size, '\0');
        return text;
    };
    auto put_i16 = [](std::string& out, int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    const auto vertices = static_cast<uint32_t>(points.size());
    const auto triangles = static_cast<uint32_t>(indices.size() / 3);
    std::string surface = "IDP3" + name("head", 64);
    const uint32_t shader_at = 108 + 12 * triangles, st_at = shader_at + 68;
    for (uint32_t v : {0u, 1u, 1u, vertices, triangles, 108u, shader_at, st_at,
                       st_at + 8 * vertices, st_at + 16 * vertices}) {
        Put_U32(surface, v);
    }
    for (int i : indices) Put_U32(surface, static_cast<uint32_t>(i));
    surface += name("red.png", 64);
    Put_U32(surface, 0);
    for (uint32_t v = 0; v < 2 * vertices; ++v) Put_F32(surface, 0.0f);
    for (const Vec3& p : points) {
        for (double c : {p.x, p.y, p.z}) put_i16(surface, static_cast<int>(std::lround(c * 64)));
        put_i16(surface, 0);
    }
    std::string frame;
    for (int f = 0; f < 10; ++f) Put_F32(frame, 0.0f);
    frame += name("frame", 16);
    std::string tag_block;
    for (const std::string& tag : tags) {
        tag_block += name(tag, 64);
        for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f}) Put_F32(tag_block, f);
    }
    const auto tags_at = static_cast<uint32_t>(108 + frame.size());
    const auto surface_at = static_cast<uint32_t>(tags_at + tag_block.size());
    std::string md3 = "IDP3";
    Put_U32(md3, 15);
    md3 += name("model", 64);
    for (uint32_t v : {0u, 1u, static_cast<uint32_t>(tags.size()), 1u, 0u, 108u, tags_at, surface_at,
                       static_cast<uint32_t>(surface_at + surface.size())}) {
        Put_U32(md3, v);
    }
    return md3 + frame + tag_block + surface;
}

// A player model's head.md3 beside its body parts, as game data ships it:
// only the head file is read.
TEST_F(ImportToolTest, OnlyTheNamedFileIsReadNotItsSiblingParts) {
    auto grid = [](double drop) {
        std::vector<Vec3> points;
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) points.push_back({Grid_X(i), 0.0, Grid_X(j) - drop});
        }
        return points;
    };
    // MD3's z is up and its y points into the screen: (x, 0, y) is read as the
    // grid point (x, y, 0) facing +z.
    Bytes_Write("red.png", Png_Bytes(Two_Rows()));
    Bytes_Write("head.md3", Md3(grid(0), Grid_Indices(), {"tag_head"}));
    Bytes_Write("upper.md3", Md3(grid(12), Grid_Indices(), {"tag_head", "tag_torso"}));
    Bytes_Write("lower.md3", Md3(grid(24), Grid_Indices(), {"tag_torso"}));
    Bytes_Write("head.lm", Grid_Landmarks());
    ASSERT_EQ(Import_Run("head.md3 --landmarks head.lm -o out"), 0) << File_Read("run.txt");
    EXPECT_NE(File_Read("run.txt").find("head.md3: 100 points,"), std::string::npos)
        << File_Read("run.txt");
}

// An image in halves: the left (or top) half `first`, the rest `second`.
RgbaImage Halves(int width, int height, bool across, std::array<uint8_t, 4> first,
                 std::array<uint8_t, 4> second) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool in_first = across ? x < width / 2 : y < height / 2;
            std::memcpy(image.at(x, y), (in_first ? first : second).data(), 4);
        }
    }
    return image;
}

// The same image as a 24-bit BMP, rows from the bottom, alpha dropped.
std::string Bmp_Bytes(RgbaImage& image) {
    std::string bmp = "BM", pixels;
    const auto row_bytes = static_cast<uint32_t>((image.width * 3 + 3) / 4 * 4);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c : {2, 1, 0}) pixels += static_cast<char>(image.at(x, y)[c]);
        }
        pixels.resize(pixels.size() + row_bytes - image.width * 3, '\0');
    }
    for (uint32_t v : {static_cast<uint32_t>(54 + pixels.size()), 0u, 54u, 40u,
                       static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height)}) {
        Put_U32(bmp, v);
    }
    bmp += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits
    for (int i = 0; i < 6; ++i) Put_U32(bmp, 0);
    return bmp + pixels;
}

struct LargeImage {
    std::string label;
    std::string file;
    RgbaImage image;
    RgbaImage expected;  // as written, averaged down to at most 2048 a side
    std::string message;
};

class LargeImageTest : public ImportToolTest, public ::testing::WithParamInterface<LargeImage> {};

TEST_P(LargeImageTest, IsScaledDownAndSaidSo) {
    LargeImage large = GetParam();
    if (large.file.ends_with(".png")) {
        Bytes_Write(large.file, Png_Bytes(large.image));
    } else {
        Bytes_Write(large.file, Bmp_Bytes(large.image));
    }
    Bytes_Write("head.obj", Grid_Obj({large.file}));
    Bytes_Write("head.lm", Grid_Landmarks());
    ASSERT_EQ(Import_Run("head.obj --landmarks head.lm -o out"), 0) << File_Read("run.txt");
    EXPECT_NE(File_Read("run.txt").find(large.message), std::string::npos) << File_Read("run.txt");
    const std::string written = "out/data/textures/" + large.file.substr(0, large.file.find('.')) + ".png";
    EXPECT_TRUE(Bytes_Read(written) == Png_Bytes(large.expected)) << "not the expected image";
}

constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255}, kSeeThroughBlue{0, 0, 255, 128},
    kGreen{0, 200, 0, 255}, kWhite{255, 255, 255, 255};

INSTANTIATE_TEST_SUITE_P(
    Import, LargeImageTest,
    ::testing::Values(
        // PNG, decoded a row at a time: alpha kept.
        LargeImage{"WidePng", "wide.png", Halves(4096, 10, true, kRed, kSeeThroughBlue),
                   Halves(2048, 5, true, kRed, kSeeThroughBlue),
                   "wide.png: 4096 x 10 scaled down to 2048 x 5 (textures are at most 2048 on a side)"},
        // Through the platform's decoder: rows the right way up.
        LargeImage{"TallBmp", "tall.bmp", Halves(4, 4100, false, kGreen, kWhite),
                   Halves(2, 2048, false, kGreen, kWhite), "tall.bmp: 4 x 4100 scaled down to 2 x 2048"}),
    Case_Label());

}  // namespace
