// The texture table: log lines A-G, slot bookkeeping, texture names made and
// dropped, and loading from "data/textures.pak".
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/gl.h"
#include "tests/assets/gl_recorder.h"

namespace {

// Helpers read the window's slot table from slot 0 up to texture_count.
class TextureTest : public RecordedTest {
protected:
    std::vector<std::string> Table() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < window->texture_count; ++i) {
            names.push_back(window->texture_slots[i].file_name);
        }
        return names;
    }
    // The GL name of each slot, used to check which names survive a failure or a removal.
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < window->texture_count; ++i) {
            ids.push_back(window->texture_slots[i].texture_id);
        }
        return ids;
    }
    // Collects the names passed to every glDeleteTextures call, in call order, as one flat list.
    std::vector<double> Deleted() const {
        std::vector<double> names;
        for (const GlCall& call : Gl_Calls_Named("glDeleteTextures")) {
            names.insert(names.end(), call.args.begin(), call.args.end());
        }
        return names;
    }
};

TEST_F(TextureTest, AppendsDecodesAndUploads) {
    File_Write("a.png", Image_Content(4, 2));
    // An index of -1 searches the table by name and appends when nothing matches; the result is
    // the slot used.
    EXPECT_EQ(window->Texture_Load("a.png", -1), 0);
    EXPECT_EQ(Table(), (std::vector<std::string>{"a.png"}));
    // A success line gives slot, width by height and path, in colour 0.
    EXPECT_EQ(Log_Messages(), (std::vector<std::string>{
                                  "CKestruneWindow::Texture_Load() :: [0][4x2][a.png]"}));
    EXPECT_EQ(Log_Records().at(0).colour, 0);

    const std::vector<GlCall> made = Gl_Calls_Named("glGenTextures");
    ASSERT_EQ(made.size(), 1u);
    // The slot keeps the name that glGenTextures handed out.
    EXPECT_EQ(window->texture_slots[0].texture_id, made[0].args[0]);
    const std::vector<GlCall> upload = Gl_Calls_Named("glTexImage2D");
    ASSERT_EQ(upload.size(), 1u);
    // The 4x2 image is uploaded at its own size, as RGBA from BGRA bytes.
    EXPECT_EQ(upload[0].args, (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_BGRA_EXT,
                                                   GL_UNSIGNED_BYTE, 1}));
    // Both filters are set to GL_LINEAR.
    EXPECT_EQ(Gl_Calls_Named("glTexParameteri").size(), 2u);
    for (const GlCall& call : Gl_Calls_Named("glTexParameteri")) {
        EXPECT_EQ(call.args[2], GL_LINEAR);
    }
}

TEST_F(TextureTest, SecondLoadByNameFindsTheSlotSilently) {
    File_Write("a.png", Image_Content(1, 1));
    File_Write("b.png", Image_Content(1, 1));
    ASSERT_EQ(window->Texture_Load("a.png", -1), 0);
    ASSERT_EQ(window->Texture_Load("b.png", -1), 1);
    window->Texture_Set_Current(1);
    const size_t lines = Log_Records().size();
    // A hit by name returns the slot without decoding or logging, so decoded_paths still holds
    // only the first two loads.
    EXPECT_EQ(window->Texture_Load("b.png", -1), 1);
    EXPECT_EQ(Log_Records().size(), lines);
    EXPECT_EQ(decoded_paths.size(), 2u);
    EXPECT_EQ(window->current_texture, -1);  // reset even when nothing is decoded
    // Spelled differently, the same file takes another slot.
    EXPECT_EQ(window->Texture_Load("./b.png", -1), 2);
    // An explicit index equal to the count appends without the search.
    EXPECT_EQ(window->Texture_Load("a.png", 3), 3);
    EXPECT_EQ(Table(), (std::vector<std::string>{"a.png", "b.png", "./b.png", "a.png"}));
}

TEST_F(TextureTest, MissingFileWritesLineAAndChangesNothing) {
    File_Write("a.png", Image_Content(1, 1));
    ASSERT_EQ(window->Texture_Load("a.png", -1), 0);
    window->Texture_Set_Current(0);
    std::filesystem::remove("a.png");
    // In the table but gone from disk: still line A.
    EXPECT_EQ(window->Texture_Load("a.png", -1), -1);
    EXPECT_EQ(window->Texture_Load("none.png", 0), -1);
    const std::vector<std::string> log = Log_Messages();
    ASSERT_EQ(log.size(), 3u);
    // Line A gives the requested index, -1 or 0, and the path.
    EXPECT_EQ(log[1], "CKestruneWindow::Texture_Load() :: failed (could not find file [-1][a.png])");
    EXPECT_EQ(log[2], "CKestruneWindow::Texture_Load() :: failed (could not find file [0][none.png])");
    // Failure lines use colour 1.
    EXPECT_EQ(Log_Records()[1].colour, 1);
    // Unlike a hit by name, a failed load leaves current_texture as it was.
    EXPECT_EQ(window->current_texture, 0);
    EXPECT_EQ(Table(), (std::vector<std::string>{"a.png"}));
}

// The stand-in for an image that did not load: one white pixel in a slot of
// its own, made once per path.
TEST_F(TextureTest, StandInIsOneWhitePixelMadeOncePerPath) {
    File_Write("a.png", Image_Content(1, 1));
    ASSERT_EQ(window->Texture_Load("a.png", -1), 0);
    window->Texture_Set_Current(0);
    Gl_Calls_Clear();
    bool made = false;
    // The first call for a path appends a slot, reports that through made and resets
    // current_texture as a load does.
    EXPECT_EQ(window->Texture_Stand_In("gone.png", made), 1);
    EXPECT_TRUE(made);
    EXPECT_EQ(Table(), (std::vector<std::string>{"a.png", "gone.png"}));
    EXPECT_EQ(window->current_texture, -1);
    const std::vector<GlCall> made_names = Gl_Calls_Named("glGenTextures");
    ASSERT_EQ(made_names.size(), 1u);
    EXPECT_EQ(window->texture_slots[1].texture_id, made_names[0].args[0]);
    // The name is bound before its filters are set and its pixel uploaded.
    EXPECT_EQ(Gl_Call_Names(), (std::vector<std::string>{"glGenTextures", "glBindTexture",
                                                         "glTexParameteri", "glTexParameteri",
                                                         "glTexImage2D"}));
    EXPECT_EQ(Gl_Calls_Named("glTexImage2D")[0].args,
              (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA_EXT,
                                   GL_UNSIGNED_BYTE, 1}));
    EXPECT_EQ(Log_Messages().back(), "CKestruneWindow::Texture_Stand_In() :: [1][1x1 white][gone.png]");

    Gl_Calls_Clear();
    // A path already in the table returns its slot and sets made to false without any GL call.
    EXPECT_EQ(window->Texture_Stand_In("gone.png", made), 1);
    EXPECT_FALSE(made);
    EXPECT_TRUE(Gl_Calls().empty());
    EXPECT_EQ(window->texture_count, 2);
}

TEST_F(TextureTest, IndexPastTheEndWritesLineB) {
    File_Write("a.png", Image_Content(1, 1));
    ASSERT_EQ(window->Texture_Load("a.png", 0), 0);  // index 0 on an empty table appends
    // Index 1 equals the count, so it appends a second copy of a.png.
    ASSERT_EQ(window->Texture_Load("a.png", 1), 1);
    // Index 3 is past the count of 2, and -5 is negative but not -1, so both write line B and
    // change nothing.
    EXPECT_EQ(window->Texture_Load("a.png", 3), -1);
    EXPECT_EQ(window->Texture_Load("a.png", -5), -1);
    const std::vector<std::string> log = Log_Messages();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2],
              "CKestruneWindow::Texture_Load() :: failed (could not load texture into index [3 of 2 "
              "total])");
    EXPECT_EQ(log[3],
              "CKestruneWindow::Texture_Load() :: failed (could not load texture into index [-5 of "
              "2 total])");
    EXPECT_EQ(Table().size(), 2u);
}

TEST_F(TextureTest, FailedAppendWritesDAndCAndTakesTheSlotBack) {
    File_Write("a.png", Image_Content(2, 2));
    File_Write("bad.png", "not an image");
    ASSERT_EQ(window->Texture_Load("a.png", -1), 0);
    const std::vector<uint32_t> ids = Ids();
    Gl_Calls_Clear();
    // bad.png decodes to 0x0: line D reports the decode, then line C the failed load, and the
    // appended slot 1 is taken back.
    EXPECT_EQ(window->Texture_Load("bad.png", -1), -1);
    EXPECT_EQ(Table(), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(Ids(), ids);
    const std::vector<std::string> log = Log_Messages();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "CKestruneWindow::Texture_Load() :: failed ([1][0x0][bad.png])");
    EXPECT_EQ(log[2], "CKestruneWindow::Texture_Load() :: failed (could not load texture [1][bad.png])");
    // The empty texture is still made and uploaded, then its name is dropped.
    const std::vector<GlCall> made = Gl_Calls_Named("glGenTextures");
    ASSERT_EQ(made.size(), 1u);
    // args[3] is the width, 0 here.
    EXPECT_EQ(Gl_Calls_Named("glTexImage2D").at(0).args[3], 0);
    // Only the name made for the failed image is deleted; a.png keeps its name.
    EXPECT_EQ(Deleted(), made[0].args);
}

TEST_F(TextureTest, ReplacingASlotDropsTheOldNameOrKeepsItOnFailure) {
    File_Write("a.png", Image_Content(1, 1));
    File_Write("b.png", Image_Content(2, 2));
    File_Write("bad.png", "");
    ASSERT_EQ(window->Texture_Load("a.png", -1), 0);
    ASSERT_EQ(window->Texture_Load("b.png", -1), 1);
    const std::vector<uint32_t> ids = Ids();

    Gl_Calls_Clear();
    // A failed load into an existing slot keeps that slot's file name and GL name and deletes only
    // the freshly made name.
    EXPECT_EQ(window->Texture_Load("bad.png", 0), -1);
    EXPECT_EQ(Table(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(Deleted(), Gl_Calls_Named("glGenTextures").at(0).args);

    Gl_Calls_Clear();
    // An explicit index skips the name search, so b.png is loaded again into slot 0 though slot 1
    // already holds it.
    EXPECT_EQ(window->Texture_Load("b.png", 0), 0);
    EXPECT_EQ(Table(), (std::vector<std::string>{"b.png", "b.png"}));
    EXPECT_EQ(window->texture_slots[0].texture_id, Gl_Calls_Named("glGenTextures").at(0).args[0]);
    // On success the slot's old GL name is the one deleted.
    EXPECT_EQ(Deleted(), (std::vector<double>{static_cast<double>(ids[0])}));
}

TEST_F(TextureTest, GetDataOutOfRangeWritesLineFAndGivesTheDefaultTexture) {
    File_Write("a.png", Image_Content(1, 1));
    ASSERT_EQ(window->Texture_Load("a.png", -1), 0);
    // The slot's GL name comes back in range; out of range, line F gives index and count and 0 is
    // returned.
    EXPECT_EQ(window->Texture_Get_Data(0), window->texture_slots[0].texture_id);
    EXPECT_EQ(window->Texture_Get_Data(1), 0u);
    EXPECT_EQ(window->Texture_Get_Data(-1), 0u);
    const std::vector<std::string> log = Log_Messages();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "CKestruneWindow::Texture_Get_Data() :: failed (tried to access 1 of 1)");
    EXPECT_EQ(log[2], "CKestruneWindow::Texture_Get_Data() :: failed (tried to access -1 of 1)");
}

TEST_F(TextureTest, SetCurrentTakesOnlySlotsOfTheTable) {
    File_Write("a.png", Image_Content(1, 1));
    ASSERT_EQ(window->Texture_Load("a.png", -1), 0);
    ASSERT_EQ(window->Texture_Load("a.png", 1), 1);
    // With two slots, the trace 1, -1, 2, 0, 5 leaves current_texture at 1, 1, 1, 0, 0, since only
    // 0 and 1 are taken.
    for (const int32_t slot : {1, -1, 2, 0, 5}) {
        const int32_t before = window->current_texture;
        window->Texture_Set_Current(slot);
        EXPECT_EQ(window->current_texture, slot >= 0 && slot < 2 ? slot : before) << slot;
    }
}

TEST_F(TextureTest, RemoveWritesLineGAndMovesLaterSlotsDown) {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        File_Write(name, Image_Content(1, 1));
        ASSERT_GE(window->Texture_Load(name, -1), 0);
    }
    const std::vector<uint32_t> ids = Ids();
    window->Texture_Set_Current(2);
    Gl_Calls_Clear();
    // Removing slot 1 deletes its GL name, writes line G with its path and moves c.png down to
    // slot 1.
    window->Texture_Remove(1);
    EXPECT_EQ(Table(), (std::vector<std::string>{"a.png", "c.png"}));
    // Later slots keep their GL names as they shift down.
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{ids[0], ids[2]}));
    EXPECT_EQ(Deleted(), (std::vector<double>{static_cast<double>(ids[1])}));
    EXPECT_EQ(window->current_texture, 2);
    EXPECT_EQ(Log_Messages().back(), "CKestruneWindow::Texture_Remove() :: [b.png]");

    // The destructor empties the table slot 0 first, one line each.
    window.reset();
    const std::vector<std::string> log = Log_Messages();
    // rfind at position 0 matches only lines that start with the prefix; the first is the explicit
    // removal, then the destructor's two.
    std::vector<std::string> removals;
    for (const std::string& line : log) {
        if (line.rfind("CKestruneWindow::Texture_Remove()", 0) == 0) {
            removals.push_back(line);
        }
    }
    EXPECT_EQ(removals, (std::vector<std::string>{"CKestruneWindow::Texture_Remove() :: [b.png]",
                                                  "CKestruneWindow::Texture_Remove() :: [a.png]",
                                                  "CKestruneWindow::Texture_Remove() :: [c.png]"}));
}

TEST_F(TextureTest, ArchiveImageIsRecordedUnderItsOwnPathAndCleanedUp) {
    std::filesystem::create_directories("data/textures");
    File_Write("data/textures/t.png", Image_Content(8, 4));
    // The archive holds an 8x4 image under the same path as the loose 1x1 file written after it.
    ASSERT_TRUE(Archive_Create("data/textures.pak", {"data/textures/t.png"}));
    File_Write("data/textures/t.png", Image_Content(1, 1));  // a loose file of the user's
    const std::vector<std::string> before = Files_Under(".");

    // The archive's copy is preferred over the loose file, as the 8x4 size in the line shows, and
    // the slot is named by the asset path.
    EXPECT_EQ(window->Texture_Load("data/textures/t.png", -1), 0);
    EXPECT_EQ(Table(), (std::vector<std::string>{"data/textures/t.png"}));
    EXPECT_EQ(Log_Messages().back(), "CKestruneWindow::Texture_Load() :: [0][8x4][data/textures/t.png]");
    ASSERT_EQ(decoded_paths.size(), 1u);
    // The decoder is handed an extracted copy at another path, not the loose file.
    EXPECT_NE(decoded_paths[0], "data/textures/t.png");

    // Found by name the second time, though extracted again.
    EXPECT_EQ(window->Texture_Load("data/textures/t.png", -1), 0);
    // Each load extracts a copy, and the fake counts one File_Held_Delete for each.
    EXPECT_EQ(Fake_Count("File_Held_Delete"), 2);
    // The loose file keeps its own bytes and the file tree is as before, so both copies are gone.
    EXPECT_EQ(File_Read("data/textures/t.png"), Image_Content(1, 1));
    std::vector<std::string> after = Files_Under(".");
    EXPECT_EQ(after, before);
}

// With no folder to hold the copy beside the asset, it is made in the
// temporary folder: the archive's image still loads, and nothing is left.
TEST_F(TextureTest, ArchiveOnlyImageWithoutItsFolderComesThroughTheTemporaryFolder) {
    std::filesystem::create_directories("data/textures");
    File_Write("data/textures/t.png", Image_Content(8, 4));
    ASSERT_TRUE(Archive_Create("data/textures.pak", {"data/textures/t.png"}));
    std::filesystem::remove_all("data/textures");
    std::filesystem::create_directories("tmp");
    // For this scope the temporary folder is the absolute path of tmp.
    const TemporaryFolderScope scope(std::filesystem::absolute("tmp").string());
    EXPECT_EQ(window->Texture_Load("data/textures/t.png", -1), 0);
    EXPECT_EQ(Log_Messages().back(), "CKestruneWindow::Texture_Load() :: [0][8x4][data/textures/t.png]");
    // The copy made in tmp has been deleted.
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
}

}  // namespace
