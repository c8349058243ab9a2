/*
 * Runs Resources_Load from the game against asset files written into a fresh temporary folder for
 * each test, with a fake platform whose image decoder always yields a single white pixel. One test
 * checks what a full set of assets loads and where the eyes end up. Others check that a missing
 * eye model is tolerated, and that a missing required asset shows the error box and exits with
 * code 1. A parameterised suite checks that each broken optional asset writes exactly one line to
 * standard error and shows no box. SetUp switches the working folder into the temporary folder,
 * and TearDown switches it back before deleting the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/globals.h"
#include "platform/fake/fake_platform.h"

namespace {

namespace fs = std::filesystem;

// Version line, vertex and triangle counts, three vertex lines and one triangle line; the same
// layout is used for kEye, where vertex 0 lies one unit along x and vertex 1 one unit along y.
const char kFace[] =
    "0.2\n3 1\n0 0 0 0\n1 1 0 0\n2 0 1 0\n0 0 1 2\n";
// An eye of one triangle around its own origin.
const char kEye[] =
    "0.2\n3 1\n0 1 0 0\n1 0 1 0\n2 0 0 1\n0 0 1 2\n";

// Runs each test in a fresh folder holding the assets it writes.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        Fake_Reset();
        // Every decode succeeds with a 1x1 opaque white image, so the text written into font.png
        // is never parsed as an image.
        Fake().decoder = [](const char*, PlatformImage& image) {
            image.width = 1;
            image.height = 1;
            image.pixels = {255, 255, 255, 255};
        };
        previous = fs::current_path();
        // Naming the folder after the test keeps tests from sharing files, and remove_all clears
        // anything left by an earlier run before it is rebuilt.
        folder = fs::path(::testing::TempDir()) / ("zerbavin_resources_" +
                                                   std::string(::testing::UnitTest::GetInstance()
                                                                   ->current_test_info()
                                                                   ->name()));
        fs::remove_all(folder);
        // The subfolders must exist before Write_Assets, because an ofstream does not create
        // missing directories.
        fs::create_directories(folder / "data/models");
        fs::create_directories(folder / "data/textures");
        // Resources_Load opens relative "data/..." paths, so they have to resolve inside this
        // folder.
        fs::current_path(folder);
        Write_Assets();
    }
    static void Write_Assets() {
        Write("data/textures/font_list.txt", "65 0 15 15 0\n");
        Write("data/textures/font.png", "decoded by the test's decoder");
        Write("data/models/face.dat", kFace);
        Write("data/models/eye.dat", kEye);
    }
    void TearDown() override {
        // The previous folder is restored before the remove, because the folder being deleted must
        // not be the working folder.
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    // The temporary stream truncates the file, and it flushes and closes at the end of the
    // statement, so the file is complete before the next line runs.
    static void Write(const char* path, const char* text) { std::ofstream(path) << text; }

    fs::path previous;
    fs::path folder;
};

}  // namespace

TEST_F(Resources, LoadsFontFaceAndPlacesTheEyes) {
    Resources_Load();
    // Only font.png takes a texture slot, and glyph 65 gets right = 15 from the "65 0 15 15 0"
    // line in the list.
    EXPECT_EQ(g_window.texture_count, 1);
    EXPECT_EQ(g_window.texture_slots[0].file_name, "data/textures/font.png");
    EXPECT_FLOAT_EQ(g_window.glyphs[65].right, 15.0f);
    EXPECT_EQ(g_face.vertex_count, 3);
    EXPECT_TRUE(Fake().boxes.empty());

    struct Expected {
        CKestruneModel* eye;
        float x;
    };
    // One eye file is loaded into both eyes, with pivots mirrored in x at -2.6 and 2.6 and sharing
    // y = 2.5 and z = 6.0.
    for (const Expected& e : {Expected{&g_eye_left, -2.6f}, Expected{&g_eye_right, 2.6f}}) {
        EXPECT_FLOAT_EQ(e.eye->pivot.x, e.x);
        EXPECT_FLOAT_EQ(e.eye->pivot.y, 2.5f);
        EXPECT_FLOAT_EQ(e.eye->pivot.z, 6.0f);
        ASSERT_EQ(e.eye->vertex_count, 3);
        // The vertex on the turning axis only moved with the eye.
        EXPECT_NEAR(e.eye->vertices[1].position.x, e.x, 1e-5);
        // Vertex 1 sits at (0,1,0) from the pivot: 2.5 + 1 = 3.5 in y, and it stays unchanged
        // under a turn about y.
        EXPECT_NEAR(e.eye->vertices[1].position.y, 3.5f, 1e-5);
        EXPECT_NEAR(e.eye->vertices[1].position.z, 6.0f, 1e-5);
    }
    // (1,0,0) from the pivot turned by 170 degrees lands near (-0.985, 0, 0.174).
    EXPECT_NEAR(g_eye_left.vertices[0].position.x - g_eye_left.pivot.x, -0.98481f, 1e-4);
    // cos 170 degrees is -0.98481 and sin 170 degrees is 0.17365; the right eye's opposite z sign
    // shows that it is turned the other way.
    EXPECT_NEAR(g_eye_left.vertices[0].position.z - g_eye_left.pivot.z, 0.17365f, 1e-4);
    EXPECT_NEAR(g_eye_right.vertices[0].position.z - g_eye_right.pivot.z, -0.17365f, 1e-4);
}

// A missing eye.dat is optional: there is no box, and the left eye keeps its zero vertices.
TEST_F(Resources, MissingEyeStillRuns) {
    fs::remove("data/models/eye.dat");
    // The globals outlive each test, so the left eye is emptied first to show that this load put
    // no vertices in it.
    g_eye_left.Vertices_Resize(0);
    g_eye_left.Triangles_Resize(0);
    g_eye_left.pivot = Vector3();
    Resources_Load();
    EXPECT_TRUE(Fake().boxes.empty());
    EXPECT_EQ(g_eye_left.vertex_count, 0);
    // The pivot is placed even though no eye model was loaded.
    EXPECT_FLOAT_EQ(g_eye_left.pivot.x, -2.6f);
}

// Each required asset missing ends the process with code 1 after the box. The
// dying process writes down the box and what had been loaded by then.
TEST_F(Resources, MissingRequiredAssetEndsWithTheBox) {
    // The threadsafe style runs the dying statement in a freshly started copy of the test binary
    // rather than a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* missing;
        const char* loaded_before;
    };
    // loaded_before shows the load order: the glyph list and font.png are both needed before any
    // decode, and face.dat is only reached after the font has been decoded once.
    const Case cases[] = {
        {"data/textures/font_list.txt", "decodes=0 face=0"},
        {"data/textures/font.png", "decodes=0 face=0"},
        {"data/models/face.dat", "decodes=1 face=0"},
    };
    // The child process can only report back through a file, which the parent reads once the child
    // has exited.
    const fs::path report = folder / "box.txt";
    for (const Case& c : cases) {
        Write_Assets();
        fs::remove(c.missing);
        fs::remove(report);
        // The face is emptied so that the face count in the report comes from this run only.
        g_face.Vertices_Resize(0);
        // The hook runs inside the child when the box is shown, so it records what had been loaded
        // before the exit.
        Fake().on_box = [report](const FakeMessageBox& box) {
            std::ofstream(report) << box.text << "|" << box.caption << "|" << box.type
                                  << " decodes=" << Fake_Count("Image_Decode")
                                  << " face=" << g_face.vertex_count;
        };
        // The dying process is a fresh run of this test, whose set-up empties the
        // folder: on some systems a folder that is another process's working
        // folder cannot be removed, so this process steps out while it runs.
        fs::current_path(previous);
        // The empty pattern accepts any standard error output; only the exit code 1 is required.
        EXPECT_EXIT(
            {
                fs::current_path(folder);
                Resources_Load();
            },
            ::testing::ExitedWithCode(1), "")
            << c.missing;
        // If the child never wrote the report, line stays empty and the comparison below fails for
        // this case.
        fs::current_path(folder);
        std::ifstream written(report);
        std::string line;
        std::getline(written, line);
        EXPECT_EQ(line, std::string("Could not initialize game resources.|Zerbavin|16 ") +
                            c.loaded_before)
            << c.missing;
    }
}

namespace {

// Three vertex lines shared by the cases below that build whole model files.
const char kPoints[] = "0 0 0 0\n1 1 0 0\n2 0 1 0\n";

// An optional asset that fails, and the one line standard error gets for it.
struct OptionalFault {
    const char* label;
    const char* path;      // the file written for the case; "" for none
    std::string content;   // what it holds; "<folder>" makes a folder, "<none>" removes it
    const char* expected;  // everything standard error gets
};

// Reuses the Resources set-up, so every case starts from the full, valid asset set and breaks only
// one file.
class OptionalAsset : public Resources, public ::testing::WithParamInterface<OptionalFault> {};

}  // namespace

TEST_P(OptionalAsset, FailsWithOneLineAndNoBox) {
    // The globals outlive each test: start from an empty texture and glyph table.
    while (g_window.texture_count > 0) {
        // Always removes slot 0 until none are left, which relies on each removal lowering
        // texture_count.
        g_window.Texture_Remove(0);
    }
    for (GlyphRect& glyph : g_window.glyphs) {
        glyph = GlyphRect{};
    }
    const OptionalFault& fault = GetParam();
    // An empty path is the all_there case: nothing is changed, and standard error must stay empty.
    if (fault.path[0] != '\0') {
        fs::remove(fault.path);
        if (fault.content == "<folder>") {
            fs::create_directories(fault.path);
        } else if (fault.content != "<none>") {
            // Binary mode writes the bytes exactly as given, with no newline translation.
            std::ofstream(fault.path, std::ios::binary) << fault.content;
        }
    }
    ::testing::internal::CaptureStderr();
    Resources_Load();
    // The comparison is exact, so the broken asset gives exactly one line, and the intact assets
    // must write nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), fault.expected);
    EXPECT_TRUE(Fake().boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionalAsset,
    ::testing::Values(
        OptionalFault{"all_there", "", "", ""},
        OptionalFault{"eye_missing", "data/models/eye.dat", "<none>",
                      "zerbavin: data/models/eye.dat: missing; the eyes are not drawn\n"},
        OptionalFault{"eye_empty", "data/models/eye.dat", "",
                      "zerbavin: data/models/eye.dat: refused as malformed at line 1; the eyes are "
                      "not drawn\n"},
        // Counts that promise more than the file holds are named on their own line.
        OptionalFault{"eye_cut_short", "data/models/eye.dat", "0.2\n3 1\n0 1 0 0\n1 0 1 0\n",
                      "zerbavin: data/models/eye.dat: refused as malformed at line 2; the eyes are "
                      "not drawn\n"},
        OptionalFault{"eye_cut_inside_its_last_record", "data/models/eye.dat",
                      "0.2\n3 1\n0 1.000000 0 0\n1 0 1.000000 0\n2 0 0 1.000000\n0 0 1\n",
                      "zerbavin: data/models/eye.dat: refused as malformed at line 6; the eyes are "
                      "not drawn\n"},
        OptionalFault{"eye_a_folder", "data/models/eye.dat", "<folder>",
                      "zerbavin: data/models/eye.dat: not a regular file; the eyes are not drawn\n"},
        OptionalFault{"eye_without_triangles", "data/models/eye.dat", "0.2\n3 0\n" + std::string(kPoints),
                      "zerbavin: data/models/eye.dat: no triangles in it; the eyes are not drawn\n"},
        OptionalFault{"eye_image_missing", "data/models/eye.dat",
                      "0.4\n1 3 1\ndata/textures/eye.png\n" + std::string(kPoints) +
                          "0 0 0 1 2 0 0 1 0 0 1\n",
                      "zerbavin: data/textures/eye.png: missing; the eyes are drawn without this "
                      "image\n"},
        OptionalFault{"glyph_list_empty", "data/textures/font_list.txt", "",
                      "zerbavin: data/textures/font_list.txt: no glyph in it; the captions are not "
                      "drawn\n"},
        OptionalFault{"glyph_list_garbage", "data/textures/font_list.txt", "\x89PNG\r\n\x1a\n",
                      "zerbavin: data/textures/font_list.txt: not five numbers at line 1; the "
                      "captions are not drawn\n"},
        OptionalFault{"glyph_list_partly_garbage", "data/textures/font_list.txt",
                      "65 0 15 15 0\n66 0 15 oops\n",
                      "zerbavin: data/textures/font_list.txt: not five numbers at line 2; "
                      "characters it does not list are drawn blank\n"},
        OptionalFault{"face_triangle_count_minus_1", "data/models/face.dat",
                      "0.2\n3 -1\n" + std::string(kPoints),
                      "zerbavin: data/models/face.dat: no triangles in it; the face is not drawn\n"},
        OptionalFault{"face_image_missing", "data/models/face.dat",
                      "0.5\n1 3 1\ndata/textures/face.png\n" + std::string(kPoints) +
                          "0 0 0 0 1 2 0 0 1 0 0 1\n",
                      "zerbavin: data/textures/face.png: missing; the face is drawn without this "
                      "image\n"}),
    [](const ::testing::TestParamInfo<OptionalFault>& fault_info) {
        // The label becomes the test-name suffix, so each label may contain only letters, digits
        // and underscores.
        return std::string(fault_info.param.label);
    });
