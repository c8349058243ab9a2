// Text drawing: the quads of Font_Print and the overlay's GL state, from the
// recorded GL calls.
#include <string>
#include <vector>

#include "platform/gl.h"
#include "tests/assets/gl_recorder.h"

namespace {

// The quads of Font_Print, four (s, t, x, y) corners each.
struct Corner {
    // Texture coordinates s, t and vertex x, y of one corner.
    double s, t, x, y;
};

// Pairs the i-th glTexCoord2f with the i-th glVertex3f. This relies on each vertex being preceded
// by exactly one texture coordinate, which the call-order test checks; any surplus of either is
// dropped.
std::vector<Corner> Corners_Drawn() {
    const std::vector<GlCall> tex = Gl_Calls_Named("glTexCoord2f");
    const std::vector<GlCall> vertex = Gl_Calls_Named("glVertex3f");
    std::vector<Corner> corners;
    for (size_t i = 0; i < tex.size() && i < vertex.size(); ++i) {
        EXPECT_EQ(vertex[i].args[2], 0.0);
        corners.push_back({tex[i].args[0], tex[i].args[1], vertex[i].args[0], vertex[i].args[1]});
    }
    return corners;
}

class FontPrintTest : public RecordedTest {
protected:
    // Glyph 'A' is set directly to the 16 by 16 block at the font image's top-left, without
    // reading a list. Other glyphs keep a fresh window's values.
    void SetUp() override {
        RecordedTest::SetUp();
        window->glyphs['A'] = GlyphRect{0, 15, 15, 0};
    }
};

TEST_F(FontPrintTest, GlyphQuadFollowsTheFontImageLayout) {
    // Arguments are x, y, size, red, green, blue, the centred flag, the right-aligned flag, and a
    // printf-style format with its values.
    window->Font_Print(10, 20, 2, 1, 1, 0, 0, 0, "A");
    EXPECT_EQ(Gl_Call_Names(),
              (std::vector<std::string>{"glBlendFunc", "glColor4f", "glBegin", "glTexCoord2f",
                                        "glVertex3f", "glTexCoord2f", "glVertex3f", "glTexCoord2f",
                                        "glVertex3f", "glTexCoord2f", "glVertex3f", "glEnd"}));
    EXPECT_EQ(Gl_Calls_Named("glBlendFunc")[0].args,
              (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    // The colour always carries alpha 1, for blending with source alpha.
    EXPECT_EQ(Gl_Calls_Named("glColor4f")[0].args, (std::vector<double>{1, 1, 0, 1}));
    EXPECT_EQ(Gl_Calls_Named("glBegin")[0].args[0], GL_QUADS);
    // The expected numbers fit a glyph 16 pixels across being size * 7.5 * 16 / 256 = 0.9375 wide
    // and size * 10 * 16 / 256 = 1.25 high, centred on y = 20. t starts at 1 - 16/256 because
    // image rows count from the top while texture rows count from the bottom.
    const std::vector<Corner> c = Corners_Drawn();
    ASSERT_EQ(c.size(), 4u);
    // s 0..0.0625, t 0.9375..1, 0.9375 wide, 1.25 high about y.
    const double expected[4][4] = {{0, 0.9375, 10, 19.375},
                                   {0.0625, 0.9375, 10.9375, 19.375},
                                   {0.0625, 1, 10.9375, 20.625},
                                   {0, 1, 10, 20.625}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].s, expected[i][0], 1e-5) << i;
        EXPECT_NEAR(c[i].t, expected[i][1], 1e-5) << i;
        EXPECT_NEAR(c[i].x, expected[i][2], 1e-5) << i;
        EXPECT_NEAR(c[i].y, expected[i][3], 1e-5) << i;
    }
}

// first_x is where the first quad's left edge must start for these two flags.
struct Alignment {
    const char* label;
    uint8_t centred;
    uint8_t right_aligned;
    double first_x;
};

class FontAlignTest : public FontPrintTest, public ::testing::WithParamInterface<Alignment> {};

// Two glyphs advance 1.1175 each (0.9375 + the 0.18 gap), so T = 2.235.
TEST_P(FontAlignTest, PenStart) {
    // Right alignment starts the pen at x - T and centring at x - T / 2. With both flags set,
    // centring wins, and a value of 2 in either flag counts as unset.
    window->Font_Print(50, 3, 2, 1, 1, 1, GetParam().centred, GetParam().right_aligned, "%s", "AA");
    const std::vector<Corner> c = Corners_Drawn();
    ASSERT_EQ(c.size(), 8u);
    EXPECT_NEAR(c[0].x, GetParam().first_x, 1e-5);
    EXPECT_NEAR(c[4].x, GetParam().first_x + 1.1175, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontAlignTest,
                         ::testing::Values(Alignment{"left", 0, 0, 50},
                                           Alignment{"right", 0, 1, 50 - 2.235},
                                           Alignment{"centred", 1, 0, 50 - 1.1175},
                                           Alignment{"both_means_centred", 1, 1, 50 - 1.1175},
                                           Alignment{"flag_2_is_not_set", 2, 2, 50}),
                         Case_Label());

// 'B' is not set here, and the expected values show it drawn from a one-pixel rectangle at the
// image's top-left: s 0..1/256, t 255/256..1, 20/256 high and 15/256 wide. Its advance is that
// width plus the 0.18 gap, which is where 'A' starts.
TEST_F(FontPrintTest, UnlistedCharacterUsesTheTopLeftPixel) {
    window->Font_Print(0, 0, 2, 1, 1, 1, 0, 0, "BA");
    const std::vector<Corner> c = Corners_Drawn();
    ASSERT_EQ(c.size(), 8u);
    EXPECT_NEAR(c[0].s, 0, 1e-5);
    EXPECT_NEAR(c[0].t, 255.0 / 256, 1e-5);
    EXPECT_NEAR(c[2].s, 1.0 / 256, 1e-5);
    EXPECT_NEAR(c[2].t, 1, 1e-5);
    EXPECT_NEAR(c[2].y - c[0].y, 20.0 / 256, 1e-5);
    EXPECT_NEAR(c[1].x - c[0].x, 20.0 * 0.75 / 256, 1e-5);
    EXPECT_NEAR(c[4].x, 20.0 * 0.75 / 256 + 0.18, 1e-5);
}

TEST_F(FontPrintTest, CharactersOutsideTheTableAreSkipped) {
    // Bytes 128..255 (negative as char) have no glyph: nothing drawn, no advance.
    window->Font_Print(0, 0, 2, 1, 1, 1, 0, 1, "A\xC3\xA9" "A\x80");
    // Only the two A's are drawn, right-aligned, so the text measures 2.235 and starts at -2.235.
    // Had the skipped bytes advanced the pen, the start would lie further left.
    const std::vector<Corner> c = Corners_Drawn();
    ASSERT_EQ(c.size(), 8u);
    EXPECT_NEAR(c[0].x, -2.235, 1e-5);
    EXPECT_NEAR(c[4].x, -2.235 + 1.1175, 1e-5);
}

TEST_F(FontPrintTest, EmptyTextStillSetsStateAndAnEmptyPair) {
    // Even with nothing to draw, the blend function, the colour with alpha 1 and an empty
    // glBegin/glEnd pair are still issued.
    window->Font_Print(0, 0, 2, 0.5f, 0.25f, 1, 0, 0, "%s", "");
    EXPECT_EQ(Gl_Call_Names(),
              (std::vector<std::string>{"glBlendFunc", "glColor4f", "glBegin", "glEnd"}));
    EXPECT_EQ(Gl_Calls_Named("glColor4f")[0].args, (std::vector<double>{0.5, 0.25, 1, 1}));
}

TEST_F(FontPrintTest, TextIsCutAt255Characters) {
    // The formatted text is 301 characters (300 'A' plus "7"), but only 255 quads of four vertices
    // each are drawn.
    window->Font_Print(0, 0, 1, 1, 1, 1, 0, 0, "%s%d", std::string(300, 'A').c_str(), 7);
    EXPECT_EQ(Gl_Calls_Named("glVertex3f").size(), 255u * 4);
}

TEST_F(RecordedTest, OverlayBracketsTheTextAndBindsOnlyRealSlots) {
    // The fake decoder reads this as a 2 by 2 image, and the first load on a fresh window takes
    // slot 0.
    File_Write("font.png", Image_Content(2, 2));
    ASSERT_EQ(window->Texture_Load("font.png", -1), 0);
    const double name = window->texture_slots[0].texture_id;

    Gl_Calls_Clear();
    window->Overlay_Begin(0);
    EXPECT_EQ(window->current_texture, 0);
    // Overlay_Begin turns depth testing off and blending on, then binds the slot's texture and
    // records it as current. It then sets a square projection and a modelview moved by (-50, -50,
    // -120).
    EXPECT_EQ(Gl_Call_Names(),
              (std::vector<std::string>{"glDisable", "glEnable", "glBindTexture", "glMatrixMode",
                                        "glLoadIdentity", "glFrustum", "glMatrixMode",
                                        "glLoadIdentity", "glTranslatef"}));
    EXPECT_EQ(Gl_Calls()[0].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(Gl_Calls()[1].args[0], GL_BLEND);
    EXPECT_EQ(Gl_Calls()[2].args, (std::vector<double>{GL_TEXTURE_2D, name}));
    EXPECT_EQ(Gl_Calls()[3].args[0], GL_PROJECTION);
    // 45 degrees, aspect 1: the frustum is square.
    const std::vector<double> square = Gl_Calls()[5].args;
    // Equal right and top bounds mean the frustum is square.
    EXPECT_DOUBLE_EQ(square[1], square[3]);
    EXPECT_EQ(Gl_Calls()[6].args[0], GL_MODELVIEW);
    EXPECT_EQ(Gl_Calls()[8].args, (std::vector<double>{-50, -50, -120}));

    Gl_Calls_Clear();
    window->Overlay_End();
    // Overlay_End rebuilds the window's own projection, whose right-to-top ratio matches 640 by
    // 480, and resets the modelview. It then turns blending off and depth testing back on.
    EXPECT_EQ(Gl_Call_Names(),
              (std::vector<std::string>{"glMatrixMode", "glLoadIdentity", "glFrustum", "glMatrixMode",
                                        "glLoadIdentity", "glDisable", "glEnable"}));
    const std::vector<double> wide = Gl_Calls()[2].args;
    EXPECT_NEAR(wide[1] / wide[3], 640.0 / 480.0, 1e-5);
    EXPECT_EQ(Gl_Calls()[5].args[0], GL_BLEND);
    EXPECT_EQ(Gl_Calls()[6].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(window->current_texture, 0);

    // Slot 1 was never loaded and -1 lies below the table, so neither binds anything and
    // current_texture keeps 0.
    for (const int32_t outside : {1, -1}) {
        Gl_Calls_Clear();
        window->Overlay_Begin(outside);
        EXPECT_TRUE(Gl_Calls_Named("glBindTexture").empty());
        EXPECT_EQ(window->current_texture, 0);
    }
}

}  // namespace
