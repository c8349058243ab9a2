// Model files of every version, the texture list, normals, archive loading,
// and refusal of files outside the format's limits.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/model.h"
#include "tests/assets/asset_test_support.h"

namespace {

using ModelFileTest = AssetTest;

// expected holds one u,v pair per corner, so corner i reads entries 2i and 2i+1.
void Expect_Tex_Coords(const Triangle& t, std::vector<float> expected) {
    ASSERT_EQ(expected.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(t.tex_coords[i].u, expected[2 * i]) << "corner " << i;
        EXPECT_FLOAT_EQ(t.tex_coords[i].v, expected[2 * i + 1]) << "corner " << i;
    }
}

// In version 0.2 a point line is number x y z and a triangle line is number and three corners;
// everything else gets a default.
TEST_F(ModelFileTest, Version02HasOnlyCorners) {
    File_Write("m.dat", "0.2\n3 1\n0 0 0 0\n1 1 0 0\n2 0 1 0\n0 0 1 2\n");
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("m.dat"));
    ASSERT_EQ(model.vertex_count, 3);
    ASSERT_EQ(model.triangle_count, 1);
    const Triangle& t = model.triangles[0];
    // Without stored coordinates the corners get (0,1), (1,1) and (0,0).
    Expect_Tex_Coords(t, {0, 1, 1, 1, 0, 0});
    EXPECT_EQ(t.group, 0);
    EXPECT_EQ(t.texture, -1);
    EXPECT_EQ(t.transparency, 0.0f);
    EXPECT_EQ((std::vector<int32_t>{t.indices[0], t.indices[1], t.indices[2]}),
              (std::vector<int32_t>{0, 1, 2}));
    // Counter-clockwise seen from +z.
    EXPECT_FLOAT_EQ(t.normal.z, 1.0f);
    // Point 1, written as "1 1 0 0", has x 1.
    EXPECT_FLOAT_EQ(model.vertices[1].position.x, 1.0f);
    // Point 2 is written as "2 0 1 0", and its colour y is expected to be 1.
    EXPECT_FLOAT_EQ(model.vertices[2].colour.y, 1.0f);
    EXPECT_EQ(Log_Messages(), (std::vector<std::string>{
                                  "CKestruneModel::File_Load() :: [m.dat][3 points][1 triangles]"}));
}

TEST_F(ModelFileTest, Version03AddsTexCoordsAndIgnoresPointNumbers) {
    // Version 0.35 reads as the 0.3 layout, in which six texture coordinates follow the corners.
    // Point numbers 7, 1 and -4 are ignored and points are stored in file order. Numbers such as
    // 1e0 and .5 parse as floats.
    File_Write("m.dat", "0.35\n3 1\n7 0 0 0\n1 1e0 0 0\n-4 0 1.5 -2.25\n9 2 1 0 .5 .25 1 1 0 0\n");
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("m.dat"));
    EXPECT_FLOAT_EQ(model.vertices[2].position.y, 1.5f);
    EXPECT_FLOAT_EQ(model.vertices[2].position.z, -2.25f);
    Expect_Tex_Coords(model.triangles[0], {0.5f, 0.25f, 1, 1, 0, 0});
    // The triangle line "9 2 1 0 ..." gives corners 2, 1 and 0; its leading 9 is ignored too.
    EXPECT_EQ(model.triangles[0].indices[0], 2);
    EXPECT_EQ(model.triangles[0].texture, -1);
}

// The counts are textures, points, triangles. Version 0.4 puts a texture index before the corners,
// and 0.5 adds a group after it.
TEST_F(ModelFileTest, Version04And05AddTexturesAndGroup) {
    File_Write("skin.png", Image_Content(2, 2));
    File_Write("eye.png", Image_Content(2, 2));
    const std::string points = "0 0 0 0\n1 1 0 0\n2 0 1 0\n";
    // The first texture line is the rest of the counts line, empty here; empty
    // lines between paths are skipped too, and CRLF ends a line.
    File_Write("v4.dat", "0.4\n3 3 3\r\n\r\nskin.png\r\n\neye.png\r\nskin.png\n" + points +
                             "0 1 0 1 2 0 0 1 0 0 1\n1 -1 0 1 2 0 0 1 0 0 1\n2 2 0 1 2 0 0 1 0 0 1\n");
    File_Write("v5.dat", "0.5\n1 3 2\nskin.png\n" + points +
                             "0 0 7 0 1 2 0 0 1 0 0 1\n1 -3 -2 2 1 0 0 0 1 0 0 1\n");
    CKestruneModel v4;
    ASSERT_TRUE(v4.File_Load("v4.dat"));
    // The three path lines name two images; the repeated skin.png reuses slot 0, so only two slots
    // exist.
    ASSERT_EQ(window->texture_count, 2);
    EXPECT_EQ(v4.triangles[0].texture, 1);   // eye.png
    EXPECT_EQ(v4.triangles[1].texture, -1);  // negative index: none
    EXPECT_EQ(v4.triangles[2].texture, 0);   // the same image twice: the same slot
    EXPECT_EQ(v4.triangles[0].group, 0);
    Expect_Tex_Coords(v4.triangles[0], {0, 0, 1, 0, 0, 1});

    CKestruneModel v5;
    ASSERT_TRUE(v5.File_Load("v5.dat"));
    // v5 names skin.png again, so no new slot is made.
    EXPECT_EQ(window->texture_count, 2);
    EXPECT_EQ(v5.triangles[0].texture, 0);
    EXPECT_EQ(v5.triangles[0].group, 7);
    EXPECT_EQ(v5.triangles[1].group, -2);
    EXPECT_EQ(v5.triangles[1].texture, -1);
    // Line "1 -3 -2 2 1 0 ...": texture -3 becomes -1, group -2 is kept as written, and corners 2,
    // 1, 0 reverse the winding, so the normal points to -z.
    EXPECT_EQ(v5.triangles[1].indices[0], 2);
    EXPECT_FLOAT_EQ(v5.triangles[1].normal.z, -1.0f);
}

TEST_F(ModelFileTest, CornersReadAsPercentI) {
    std::string file = "0.2\n17 1\n";
    for (int i = 0; i < 17; ++i) {
        file += std::to_string(i) + " " + std::to_string(i) + " 0 0\n";
    }
    // Corners are read as C %i reads integers: 010 is octal 8, 0x10 is hex 16, and +0 is 0.
    // Seventeen points make 16 a valid index.
    File_Write("m.dat", file + "0 010 0x10 +0\n");
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("m.dat"));
    EXPECT_EQ(model.triangles[0].indices[0], 8);
    EXPECT_EQ(model.triangles[0].indices[1], 16);
    EXPECT_EQ(model.triangles[0].indices[2], 0);
    // Three points on one line.
    EXPECT_EQ(model.triangles[0].normal.x, 0.0f);
    EXPECT_EQ(model.triangles[0].normal.y, 0.0f);
    EXPECT_EQ(model.triangles[0].normal.z, 0.0f);
}

TEST_F(ModelFileTest, NonPositiveCountsGiveAnEmptyModel) {
    // A point count of -2 gives an empty model rather than a refusal, and the log still shows the
    // count as written.
    File_Write("m.dat", "0.2\n-2 0\n");
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("m.dat"));
    EXPECT_EQ(model.vertex_count, 0);
    EXPECT_EQ(model.vertices, nullptr);
    EXPECT_EQ(model.triangles, nullptr);
    EXPECT_EQ(Log_Messages(), (std::vector<std::string>{
                                  "CKestruneModel::File_Load() :: [m.dat][-2 points][0 triangles]"}));
}

TEST_F(ModelFileTest, LongTextureLineIsReadInPieces) {
    // 150 characters: a piece of 99, then one of 51, each a path of its own.
    const std::string long_line(150, 'p');
    // Version and counts share one line here: 2 textures, 0 points, 0 triangles. The single long
    // path line then fills both texture entries.
    File_Write("m.dat", "0.4 2 0 0\n" + long_line + "\r\n");
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("m.dat"));
    const std::vector<std::string> log = Log_Messages();
    ASSERT_EQ(log.size(), 5u);
    // Entries 0 and 2 of the log name the two pieces; the last entry is the load summary.
    EXPECT_EQ(log[0], "CKestruneWindow::Texture_Load() :: failed (could not find file [-1][" +
                          std::string(99, 'p') + "])");
    EXPECT_EQ(log[2], "CKestruneWindow::Texture_Load() :: failed (could not find file [-1][" +
                          std::string(51, 'p') + "])");
}

// An image that does not load is replaced by a plain stand-in, reported once
// per image with its reason; a negative index still means no texture at all.
TEST_F(ModelFileTest, ImageThatDoesNotLoadGetsAStandIn) {
    File_Write("skin.png", Image_Content(2, 2));
    File_Write("broken.png", Image_Content(0, 0));
    const std::string points = "0 0 0 0\n1 1 0 0\n2 0 1 0\n";
    const std::string triangles = "0 0 0 1 2 0 0 1 0 0 1\n1 1 0 1 2 0 0 1 0 0 1\n"
                                  "2 2 0 1 2 0 0 1 0 0 1\n3 -1 0 1 2 0 0 1 0 0 1\n";
    // Three textures, four triangles: each triangle uses the slot of the same index, and the last
    // uses none.
    File_Write("m.dat", "0.4\n3 3 4\nskin.png\ngone.png\nbroken.png\n" + points + triangles);
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("m.dat"));
    // A slot is made even for a missing or undecodable image, so file indices stay aligned with
    // slots.
    ASSERT_EQ(window->texture_count, 3);
    EXPECT_EQ(window->texture_slots[1].file_name, "gone.png");
    EXPECT_EQ(window->texture_slots[2].file_name, "broken.png");
    EXPECT_EQ(model.triangles[0].texture, 0);
    EXPECT_EQ(model.triangles[1].texture, 1);
    EXPECT_EQ(model.triangles[2].texture, 2);
    EXPECT_EQ(model.triangles[3].texture, -1);
    ASSERT_EQ(model.texture_failures.size(), 2u);
    EXPECT_EQ(model.texture_failures[0].path, "gone.png");
    EXPECT_EQ(model.texture_failures[0].reason, "missing");
    EXPECT_EQ(model.texture_failures[1].path, "broken.png");
    EXPECT_EQ(model.texture_failures[1].reason, "refused as malformed (not a decodable image)");

    // A second model naming the same images shares the stand-ins, unreported.
    CKestruneModel again;
    // The same three paths are already in slots, so the second load adds no slot and records no
    // failure.
    ASSERT_TRUE(again.File_Load("m.dat"));
    EXPECT_EQ(window->texture_count, 3);
    EXPECT_EQ(again.triangles[1].texture, 1);
    EXPECT_EQ(again.triangles[2].texture, 2);
    EXPECT_TRUE(again.texture_failures.empty());
}

TEST_F(ModelFileTest, CrLfCutByTheLineBufferStillEndsTheLine) {
    // 98 characters and CRLF: the CR is the 99th, the LF comes after the buffer.
    const std::string path(98, 'q');
    // The line buffer holds 99 characters. Here it ends on the CR, and the LF is left for the next
    // read.
    File_Write("m.dat", "0.4 1 0 0\n" + path + "\r\n");
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("m.dat"));
    // The reported path has its 98 characters and no trailing CR.
    EXPECT_EQ(Log_Messages().at(0),
              "CKestruneWindow::Texture_Load() :: failed (could not find file [-1][" + path + "])");
}

TEST_F(ModelFileTest, ReloadReplacesEverythingAndResetsThePivot) {
    File_Write("a.dat", "0.2\n3 1\n0 0 0 0\n1 1 0 0\n2 0 1 0\n0 0 1 2\n");
    File_Write("b.dat", "0.2\n4 0\n0 5 5 5\n1 6 6 6\n2 7 7 7\n3 8 8 8\n");
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("a.dat"));
    // Moves only the pivot, so the reset to zero below comes from the reload.
    model.Model_Move(Vector3(1, 2, 3), false);
    // b.dat has no triangles, so the triangle array from a.dat must be released, not kept.
    ASSERT_TRUE(model.File_Load("b.dat"));
    EXPECT_EQ(model.vertex_count, 4);
    EXPECT_EQ(model.triangle_count, 0);
    EXPECT_EQ(model.triangles, nullptr);
    EXPECT_FLOAT_EQ(model.vertices[3].position.x, 8.0f);
    EXPECT_EQ(model.pivot.x, 0.0f);
}

TEST_F(ModelFileTest, ArchiveModelWinsAndLeavesNothing) {
    std::filesystem::create_directories("data/models");
    File_Write("data/models/face.dat", "0.2\n3 1\n0 0 0 0\n1 1 0 0\n2 0 1 0\n0 0 1 2\n");
    // Packs the three-point version into data/models.pak, then overwrites the loose file with a
    // one-point version.
    ASSERT_TRUE(Archive_Create("data/models.pak", {"data/models/face.dat"}));
    File_Write("data/models/face.dat", "0.2\n1 0\n0 0 0 0\n");
    const std::vector<std::string> before = Files_Under(".");
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("data/models/face.dat"));
    // Three points means the loader took the archive entry for this path over the loose file.
    EXPECT_EQ(model.vertex_count, 3);
    // Any copy made for the load is gone once it returns.
    EXPECT_EQ(Files_Under("."), before);
    EXPECT_EQ(Log_Messages().back(),
              "CKestruneModel::File_Load() :: [data/models/face.dat][3 points][1 triangles]");
}

TEST_F(ModelFileTest, ResizeKeepsLeadingRecords) {
    CKestruneModel model;
    // Resizing from empty to 2 and then to 3 keeps record 1 and zeroes the new record 2.
    model.Vertices_Resize(2);
    model.vertices[1].position = Vector3(4, 5, 6);
    model.Vertices_Resize(3);
    ASSERT_EQ(model.vertex_count, 3);
    EXPECT_EQ(model.vertices[1].position.y, 5.0f);
    EXPECT_EQ(model.vertices[2].position.y, 0.0f);
    model.Vertices_Resize(1);
    EXPECT_EQ(model.vertex_count, 1);
    // A negative size empties the model like zero and frees the array.
    model.Vertices_Resize(-1);
    EXPECT_EQ(model.vertex_count, 0);
    EXPECT_EQ(model.vertices, nullptr);

    model.Triangles_Resize(2);
    model.triangles[0].group = 9;
    model.Triangles_Resize(4);
    EXPECT_EQ(model.triangles[0].group, 9);
    // New triangles start with texture -1, meaning none.
    EXPECT_EQ(model.triangles[3].texture, -1);
    model.Triangles_Resize(0);
    EXPECT_EQ(model.triangles, nullptr);
    EXPECT_EQ(model.triangle_count, 0);
}

struct BadModel {
    const char* label;
    std::string content;  // empty: no file at all
    const char* reason = "";  // what load_failure must say, where pinned
};

class ModelRefusedTest : public AssetTest, public ::testing::WithParamInterface<BadModel> {};

// A refused file logs the failure line, returns false, and leaves the model
// and the texture table exactly as they were.
TEST_P(ModelRefusedTest, LeavesTheModelAsItWas) {
    // A version 0.5 model with one texture, three points and one triangle in group 4.
    File_Write("good.dat", "0.5\n1 3 1\ngood.png\n0 0 0 0\n1 1 0 0\n2 0 1 0\n0 0 4 0 1 2 0 0 1 0 0 1\n");
    File_Write("good.png", Image_Content(1, 1));
    File_Write("other.png", Image_Content(1, 1));
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("good.dat"));
    // Moving by (1,1,1) shifts point 1 from x 1 to 2 and the pivot to 1. A refused load must keep
    // both.
    model.Model_Move(Vector3(1, 1, 1), true);
    // The raw pointers prove the failed load did not reallocate the arrays.
    const Vertex* vertices = model.vertices.get();
    const Triangle* triangles = model.triangles.get();

    // With no content, bad.dat is never written and the load fails as missing.
    if (!GetParam().content.empty()) {
        File_Write("bad.dat", GetParam().content);
    }
    EXPECT_FALSE(model.File_Load("bad.dat"));
    // An empty reason leaves load_failure unchecked for that case.
    if (GetParam().reason[0] != '\0') {
        EXPECT_EQ(model.load_failure, GetParam().reason);
    }
    EXPECT_EQ(Log_Messages().back(), "CKestruneModel::File_Load() :: failed [bad.dat]");
    EXPECT_EQ(Log_Records().back().colour, 1);
    EXPECT_EQ(model.vertices.get(), vertices);
    EXPECT_EQ(model.triangles.get(), triangles);
    EXPECT_EQ(model.vertex_count, 3);
    EXPECT_EQ(model.triangle_count, 1);
    EXPECT_EQ(model.vertices[1].position.x, 2.0f);
    EXPECT_EQ(model.pivot.x, 1.0f);
    EXPECT_EQ(model.triangles[0].group, 4);
    // The good model's single slot is still the only one, so a refused file registers none of its
    // textures.
    EXPECT_EQ(window->texture_count, 1);
}

// Three points numbered 0 to 2, at the origin, on +x and on +y.
const std::string kPoints = "0 0 0 0\n1 1 0 0\n2 0 1 0\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelRefusedTest,
    ::testing::Values(
        BadModel{"missing", "", "missing"},
        BadModel{"six_textures", "0.4\n6 3 0\na\nb\nc\nd\ne\nf\n" + kPoints,
                 "refused as malformed at line 2"},
        BadModel{"six_textures_on_their_own_line", "0.4\n\n6\n3 0\na\nb\nc\nd\ne\nf\n" + kPoints,
                 "refused as malformed at line 3"},
        BadModel{"texture_index_at_count", "0.4\n1 3 1\nother.png\n" + kPoints + "0 1 0 1 2 0 0 0 0 0 0\n",
                 "refused as malformed at line 7"},
        BadModel{"corner_at_point_count", "0.2\n3 1\n" + kPoints + "0 0 1 3\n",
                 "refused as malformed at line 6"},
        BadModel{"negative_corner", "0.2\n3 1\n" + kPoints + "0 -1 1 2\n",
                 "refused as malformed at line 6"},
        BadModel{"corner_without_points", "0.2\n0 1\n0 0 0 0\n"},
        BadModel{"ends_early", "0.3\n3 1\n" + kPoints + "0 0 1 2 0 0 1 1 0\n"},
        BadModel{"texture_lines_end_early", "0.4\n2 0 0\nother.png\n"},
        BadModel{"only_empty_lines_left", "0.4\n1 0 0\n\n\r\n\n"},
        BadModel{"word_for_a_number", "0.2\n3 1\n" + kPoints + "0 0 one 2\n",
                 "refused as malformed at line 6"},
        BadModel{"counts_unreadable", "0.2\nthree one\n", "refused as malformed at line 2"},
        BadModel{"no_version", "model\n"},
        BadModel{"empty_file", " \n"},
        BadModel{"absurd_point_count", "0.2\n2000000000 0\n0 0 0 0\n",
                 "refused as malformed at line 2"},
        BadModel{"absurd_point_count_before_texture_lines",
                 "0.5\n2 2000000000 1\nother.png\ngood.png\n" + kPoints + "0 0 0 0 1 2\n",
                 "refused as malformed at line 2"},
        BadModel{"absurd_triangle_count", "0.5\n0 3 1500000000\n" + kPoints + "0 0 0 0 1 2\n",
                 "refused as malformed at line 2"},
        BadModel{"counts_on_lines_of_their_own",
                 "0.5\n1\n3\n1500000000\nother.png\n" + kPoints + "0 0 0 0 1 2\n",
                 "refused as malformed at line 4"},
        BadModel{"texture_index_on_a_line_of_its_own",
                 "0.4\n1 3 1\nother.png\n" + kPoints + "0\n1\n0 1 2 0 0 0 0 0 0\n",
                 "refused as malformed at line 8"},
        BadModel{"corner_on_a_line_of_its_own", "0.2\n3 1\n" + kPoints + "0 0 1\n\n9\n",
                 "refused as malformed at line 8"}),
    Case_Label());

}  // namespace
