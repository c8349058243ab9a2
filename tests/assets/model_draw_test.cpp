// The GL calls of Model_Draw: state, bind skipping, selection, skipped triangles.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/model.h"
#include "platform/gl.h"
#include "tests/assets/gl_recorder.h"
#include "tests/assets/model_builder.h"

namespace {

// Drives Model_Draw against a record of GL calls, checking blend and texture state, when textures
// are bound, which triangles a selection draws, and which triangles are skipped. SetUp loads two
// one-pixel images into slots 0 and 1 and keeps their GL names so expected bind lines can be
// spelled out. It then builds a three-point model with six triangles and clears the record, so
// each test sees only its own draw. Sequence reduces the record to short labels, so whole draws
// can be compared as lists.
class ModelDrawTest : public RecordedTest {
protected:
    void SetUp() override {
        RecordedTest::SetUp();
        File_Write("a.png", Image_Content(1, 1));
        File_Write("b.png", Image_Content(1, 1));
        // Texture_Load returns the slot index, and the triangles built below refer to these slots,
        // so a.png must land in slot 0 and b.png in slot 1.
        ASSERT_EQ(window->Texture_Load("a.png", -1), 0);
        ASSERT_EQ(window->Texture_Load("b.png", -1), 1);
        name_a = window->texture_slots[0].texture_id;
        name_b = window->texture_slots[1].texture_id;
        // Each triangle is three corners, then a texture slot, then a group: textures 0, 0, -1, 1,
        // 1, 0 and groups 1, 2, 2, 1, 2, 3. The selection cases confirm this order, since group 2
        // holds triangles 1, 2 and 4.
        Model_Build(model, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                    {{0, 1, 2, 0, 1}, {0, 1, 2, 0, 2}, {0, 1, 2, -1, 2}, {0, 1, 2, 1, 1},
                     {0, 1, 2, 1, 2}, {0, 1, 2, 0, 3}});
        // Clears the uploads made by Texture_Load, so the first recorded call is the draw's own.
        Gl_Calls_Clear();
    }

    // The calls, with a bind written as "bind <name>" and glBegin/End kept.
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const GlCall& call : Gl_Calls()) {
            if (call.name == "glBindTexture") {
                out.push_back("bind " + std::to_string(static_cast<int>(call.args[1])));
            } else if (call.name == "glEnable" || call.name == "glDisable") {
                // Any cap other than GL_BLEND is labelled texture, so enable and disable lines can
                // be matched without their argument.
                out.push_back(call.name + (call.args[0] == GL_BLEND ? " blend" : " texture"));
            } else if (call.name != "glColor4f" && call.name != "glTexCoord2f" &&
                       call.name != "glVertex3f" && call.name != "glNormal3f") {
                out.push_back(call.name);
            } else if (call.name == "glNormal3f") {
                // glNormal3f only reaches this branch because the branch above excludes it.
                out.push_back("triangle");
            }
        }
        return out;
    }

    CKestruneModel model;
    uint32_t name_a = 0;
    uint32_t name_b = 0;
};

TEST_F(ModelDrawTest, BindsOnlyWhereTheTextureChanges) {
    // First -1 and group -1 draw all six triangles, with textures on.
    model.Model_Draw(-1, -1, true);
    const std::string a = "bind " + std::to_string(name_a);
    const std::string b = "bind " + std::to_string(name_b);
    // Triangle 0 needs slot 0, which is not yet current, so the opening batch closes empty before
    // the first bind. Triangle 2 has texture -1, draws under a without a bind and does not break
    // the batch. The batch only breaks again at triangles 3 and 5, where the slot really changes.
    EXPECT_EQ(Sequence(),
              (std::vector<std::string>{"glEnable blend", "glBlendFunc", "glEnable texture", "glBegin",
                                        "glEnd", a, "glBegin", "triangle", "triangle", "triangle",
                                        "glEnd", b, "glBegin", "triangle", "triangle", "glEnd", a,
                                        "glBegin", "triangle", "glEnd", "glDisable blend"}));
    // The last bound slot is kept on the window, which is what lets the next draw skip its bind.
    EXPECT_EQ(window->current_texture, 0);

    // Already bound: the next draw starts without a bind.
    Gl_Calls_Clear();
    // First 0 draws triangle 0 alone; slot 0 is still current, so there is no bind and no empty
    // pair.
    model.Model_Draw(0, -1, true);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"glEnable blend", "glBlendFunc",
                                                    "glEnable texture", "glBegin", "triangle",
                                                    "glEnd", "glDisable blend"}));
}

TEST_F(ModelDrawTest, CornersCarryColourAlphaTexCoordAndPosition) {
    model.triangles[0].transparency = 0.25f;
    model.Model_Draw(0, -1, true);
    const std::vector<GlCall> colours = Gl_Calls_Named("glColor4f");
    const std::vector<GlCall> tex = Gl_Calls_Named("glTexCoord2f");
    const std::vector<GlCall> vertex = Gl_Calls_Named("glVertex3f");
    ASSERT_EQ(colours.size(), 3u);
    // The alpha of 0.75 follows from setting transparency 0.25 on this triangle.
    EXPECT_EQ(colours[0].args, (std::vector<double>{1, 0.5, 0.25, 0.75}));
    EXPECT_EQ(tex[1].args, (std::vector<double>{1, 1}));
    EXPECT_EQ(vertex[2].args, (std::vector<double>{0, 1, 0}));
    // The cross product of (1,0,0) and (0,1,0) is (0,0,1): the corners run counter-clockwise seen
    // from +z.
    EXPECT_EQ(Gl_Calls_Named("glNormal3f")[0].args, (std::vector<double>{0, 0, 1}));
    // Per corner: colour, texture coordinate, position.
    std::vector<std::string> names = Gl_Call_Names();
    const auto first = std::find(names.begin(), names.end(), "glNormal3f");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 4),
              (std::vector<std::string>{"glNormal3f", "glColor4f", "glTexCoord2f", "glVertex3f"}));
}

TEST_F(ModelDrawTest, UntexturedDrawBindsNothing) {
    model.Model_Draw(-1, -1, false);
    EXPECT_TRUE(Gl_Calls_Named("glTexCoord2f").empty());
    // Texturing is turned off before glBegin and back on after glEnd. There is no bind at all, so
    // one batch holds all six triangles, including the one with texture -1.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"glEnable blend", "glBlendFunc",
                                                    "glDisable texture", "glBegin", "triangle",
                                                    "triangle", "triangle", "triangle", "triangle",
                                                    "triangle", "glEnd", "glEnable texture",
                                                    "glDisable blend"}));
}

// first is -1 for every triangle or else one triangle index; group is -1 for any group; triangles
// is the count the draw must emit.
struct Selection {
    const char* label;
    int32_t first;
    int32_t group;
    int triangles;
};

class ModelDrawSelectionTest : public ModelDrawTest,
                               public ::testing::WithParamInterface<Selection> {};

TEST_P(ModelDrawSelectionTest, DrawsTheSelectedTriangles) {
    model.Model_Draw(GetParam().first, GetParam().group, false);
    EXPECT_EQ(Gl_Calls_Named("glNormal3f").size(), static_cast<size_t>(GetParam().triangles));
    // These draws are untextured, so no bind breaks the batch and exactly one glBegin/glEnd pair
    // surrounds any selection, even an empty one.
    EXPECT_EQ(Gl_Calls_Named("glBegin").size(), 1u);
    EXPECT_EQ(Gl_Calls_Named("glEnd").size(), 1u);
}

// group_2 finds triangles 1, 2 and 4. one_of_other_group asks for triangle 4 in group 1, but that
// triangle is in group 2, so it draws nothing. Indices 6 and -2 lie outside 0..5 and are not -1,
// so they also draw nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ModelDrawSelectionTest,
                         ::testing::Values(Selection{"all", -1, -1, 6}, Selection{"one", 4, -1, 1},
                                           Selection{"group_2", -1, 2, 3},
                                           Selection{"one_of_other_group", 4, 1, 0},
                                           Selection{"first_past_end", 6, -1, 0},
                                           Selection{"first_below_minus_one", -2, -1, 0}),
                         Case_Label());

TEST_F(ModelDrawTest, TrianglesWithCornersOutsideTheVerticesAreSkipped) {
    // Corner 3 is past the three vertices and corner -1 is below them; both triangles are dropped,
    // leaving 6 - 2 = 4.
    model.triangles[1].indices[2] = 3;
    model.triangles[2].indices[0] = -1;
    model.Model_Draw(-1, -1, true);
    EXPECT_EQ(Gl_Calls_Named("glNormal3f").size(), 4u);

    CKestruneModel empty;
    Gl_Calls_Clear();
    empty.Model_Draw(-1, -1, true);
    // A model with no triangles still sets the state and emits one empty pair.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"glEnable blend", "glBlendFunc",
                                                    "glEnable texture", "glBegin", "glEnd",
                                                    "glDisable blend"}));
}

}  // namespace

// The shipped face keeps each texture's triangles together, so one draw binds
// each texture once and breaks the begin/end pair only there.
TEST_F(RecordedTest, ShippedFaceBindsEachTextureOnce) {
    std::filesystem::create_directories("data/models");
    std::filesystem::create_directories("data/textures");
    // Copies the shipped model into the relative data folder the loader reads from.
    File_Write("data/models/face.dat", File_Read(ZERBAVIN_DATA_DIR "/models/face.dat"));
    File_Write("data/textures/face.png", Image_Content(1, 1));
    File_Write("data/textures/head.png", Image_Content(1, 1));
    CKestruneModel face;
    ASSERT_TRUE(face.File_Load("data/models/face.dat"));
    // Loading the face registers face.png and head.png, its two textures.
    ASSERT_EQ(window->texture_count, 2);
    Gl_Calls_Clear();
    face.Model_Draw(-1, -1, true);
    // No shipped triangle is skipped.
    EXPECT_EQ(Gl_Calls_Named("glNormal3f").size(), static_cast<size_t>(face.triangle_count));
    EXPECT_EQ(Gl_Calls_Named("glBindTexture").size(), 2u);
    // One opening pair that closes before the first bind, plus one per texture: 1 + 2 = 3.
    EXPECT_EQ(Gl_Calls_Named("glBegin").size(), 3u);
}
