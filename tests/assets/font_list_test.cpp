// The glyph list reader: "%i" numbers, ignored codes, and where the list ends.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/assets/asset_test_support.h"

namespace {

using FontTest = AssetTest;

// One reading case: the list text, the code looked up after loading, and the rectangle expected
// there. An empty {} expects the value a fresh window starts with, meaning the list never wrote
// that entry.
struct GlyphCase {
    const char* label;
    std::string list;
    int code;
    GlyphRect expected;
};

class GlyphListTest : public AssetTest, public ::testing::WithParamInterface<GlyphCase> {};

// Each case runs on a fresh window from AssetTest::SetUp, so entries the list does not set keep
// their starting values. Loading must report success even where reading stopped early.
TEST_P(GlyphListTest, ReadsNumbersLikePercentI) {
    File_Write("list.txt", GetParam().list);
    ASSERT_TRUE(window->Font_List_Load("list.txt"));
    const GlyphRect& glyph = window->glyphs[GetParam().code];
    EXPECT_EQ(glyph.left, GetParam().expected.left);
    EXPECT_EQ(glyph.right, GetParam().expected.right);
    EXPECT_EQ(glyph.bottom, GetParam().expected.bottom);
    EXPECT_EQ(glyph.top, GetParam().expected.top);
}

// In "octal", "0101" reads as 65 and "017" as 15. In "08" the octal number ends before the 8,
// giving left 0 and right 8, so the rest of the group shifts along. Code 200 is checked at 72,
// where it would land if reduced modulo 128. A group cut short by garbage, a word or the end of
// the text is not stored, and nothing after garbage is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphListTest,
    ::testing::Values(
        GlyphCase{"decimal", "65 1 2 3 4\n", 65, {1, 2, 3, 4}},
        GlyphCase{"free_layout", "65\n1\t2\r\n  3\n\n4", 65, {1, 2, 3, 4}},
        GlyphCase{"octal", "0101 010 017 0 07\n", 65, {8, 15, 0, 7}},
        GlyphCase{"octal_stops_at_8", "65 08 1 2 3\n", 65, {0, 8, 1, 2}},
        GlyphCase{"hex", "0x41 0x10 0XfF 0x0 0xa\n", 65, {16, 255, 0, 10}},
        GlyphCase{"signed", "+66 -1 +2 -0 -20\n", 66, {-1, 2, 0, -20}},
        GlyphCase{"later_group_wins", "65 1 1 1 1\n65 9 8 7 6\n", 65, {9, 8, 7, 6}},
        GlyphCase{"code_200_ignored", "200 1 2 3 4\n", 72, {}},
        GlyphCase{"code_minus_1_ignored", "-1 1 2 3 4\n127 5 6 7 8\n", 127, {5, 6, 7, 8}},
        GlyphCase{"code_0_stored", "0 1 2 3 4\n", 0, {1, 2, 3, 4}},
        GlyphCase{"garbage_ends_the_list", "65 1 2 3 4\nxyz\n66 5 6 7 8\n", 66, {}},
        GlyphCase{"word_inside_a_group", "65 1 2 x 4\n", 65, {}},
        GlyphCase{"cut_group_at_end", "65 1 2 3 4\n66 5 6", 66, {}}),
    Case_Label());

// Whether the list gave glyphs, and where its reading stopped when it did not
// run to the end: what start-up tells the user.
struct ListEnd {
    const char* label;
    std::string list;
    const char* problem;
};

class GlyphListEndTest : public AssetTest, public ::testing::WithParamInterface<ListEnd> {};

TEST_P(GlyphListEndTest, SaysWhatKeptTheListShort) {
    File_Write("list.txt", GetParam().list);
    ASSERT_TRUE(window->Font_List_Load("list.txt"));
    EXPECT_EQ(window->glyph_list_problem, GetParam().problem);
}

// The NUL case passes an explicit length of 13 so the string keeps the NUL and the newline after
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphListEndTest,
    ::testing::Values(
        ListEnd{"whole", "65 1 2 3 4\n66 5 6 7 8\n", ""},
        ListEnd{"whole_with_trailing_space", "65 1 2 3 4\r\n\n\t \n", ""},
        ListEnd{"empty", "", "no glyph in it"},
        ListEnd{"only_white_space", " \n\r\n", "no glyph in it"},
        ListEnd{"only_codes_outside_the_table", "200 1 2 3 4\n-1 1 2 3 4\n", "no glyph in it"},
        ListEnd{"garbage", "\x89PNG\r\n", "not five numbers at line 1"},
        ListEnd{"garbage_after_glyphs", "65 1 2 3 4\n\nxyz\n66 5 6 7 8\n",
                "not five numbers at line 3"},
        ListEnd{"word_inside_a_group", "65 1 2 3 4\n66 5\n6 x 8\n", "not five numbers at line 3"},
        ListEnd{"cut_group_at_end", "65 1 2 3 4\n66 5 6", "not five numbers at line 2"},
        ListEnd{"nul_byte", std::string("65 1 2 3 4\n\0\n", 13), "not five numbers at line 2"}),
    Case_Label());

TEST_F(FontTest, UnnamedCodesKeepTheirValues) {
    // Set before loading; because the list names only 65, entry 70 must keep its bottom of 3.
    window->glyphs[70] = GlyphRect{1, 2, 3, 4};
    File_Write("list.txt", "65 0 15 15 0\n");
    ASSERT_TRUE(window->Font_List_Load("list.txt"));
    EXPECT_EQ(window->glyphs[70].bottom, 3.0f);
    EXPECT_EQ(window->glyphs[65].right, 15.0f);
    // A successful load logs exactly one line, naming the file.
    EXPECT_EQ(Log_Messages(), (std::vector<std::string>{"CKestruneWindow::Font_List_Load() :: [list.txt]"}));
}

TEST_F(FontTest, MissingListFails) {
    // A missing file returns false and logs one line in colour code 1.
    EXPECT_FALSE(window->Font_List_Load("data/textures/font_list.txt"));
    EXPECT_EQ(Log_Messages(), (std::vector<std::string>{
                                  "CKestruneWindow::Font_List_Load() :: failed (could not find file "
                                  "[data/textures/font_list.txt])"}));
    EXPECT_EQ(Log_Records().at(0).colour, 1);
}

TEST_F(FontTest, ListFromTheArchiveWinsAndLeavesNothing) {
    std::filesystem::create_directories("data/textures");
    File_Write("data/textures/font_list.txt", "65 1 2 3 4\n");
    ASSERT_TRUE(Archive_Create("data/textures.pak", {"data/textures/font_list.txt"}));
    // The archive holds 1s while the loose file of the same name now holds 9s, so a left of 1
    // shows the archive copy was read. The unchanged file list and loose content show that nothing
    // was extracted or overwritten.
    File_Write("data/textures/font_list.txt", "65 9 9 9 9\n");
    const std::vector<std::string> before = Files_Under(".");
    ASSERT_TRUE(window->Font_List_Load("data/textures/font_list.txt"));
    EXPECT_EQ(window->glyphs[65].left, 1.0f);
    EXPECT_EQ(Files_Under("."), before);
    EXPECT_EQ(File_Read("data/textures/font_list.txt"), "65 9 9 9 9\n");
}

}  // namespace
