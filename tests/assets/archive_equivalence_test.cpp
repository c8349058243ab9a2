// The same assets loaded from loose files and from the two archives give the
// same glyphs, texture table and models, and the archive run leaves no file.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/model.h"
#include "tests/assets/asset_test_support.h"

namespace {

namespace fs = std::filesystem;

// Every loaded value, flattened into plain vectors so that two loads compare element by element.
struct Loaded {
    std::vector<float> glyphs;
    std::vector<std::string> table;
    std::vector<float> model_numbers;
    std::vector<std::string> log;
};

// Writes an identical asset tree under root. The model names skin.png as its texture, so loading
// it adds a second slot to the texture table.
void Assets_Write(const std::string& root) {
    fs::create_directories(root + "/data/textures");
    fs::create_directories(root + "/data/models");
    File_Write(root + "/data/textures/font.png", Image_Content(256, 256));
    File_Write(root + "/data/textures/skin.png", Image_Content(16, 8));
    File_Write(root + "/data/textures/font_list.txt", "65 0 15 15 0\n0x42 16 31 15 0\n");
    File_Write(root + "/data/models/face.dat",
               "0.5\n1 4 2\ndata/textures/skin.png\n0 0 0 0\n1 1 0 0\n2 0 1 0\n3 1 1 0.5\n"
               "0 0 1 0 1 2 0 0 1 0 0 1\n1 -1 2 1 3 2 .5 .5 1 1 0 1\n");
}

// Appends x, y and z in that fixed order, so matching models give equal number vectors.
void Field_Add(std::vector<float>& numbers, const Vector3& v) {
    numbers.insert(numbers.end(), {v.x, v.y, v.z});
}

class ArchiveEquivalenceTest : public AssetTest {
protected:
    // Loads glyph list, font texture and model in `root` with a fresh window object.
    Loaded Load_In(const std::string& root) {
        // The log keeps growing across both loads, so only the records added after this count
        // belong to this load.
        const size_t log_start = Log_Messages().size();
        const fs::path home = fs::current_path();
        fs::current_path(root);
        Loaded loaded;
        {
            // The window lives only inside this block, so it is destroyed before the results are
            // returned.
            CKestruneWindow local(10.0f, 125.0f, nullptr);
            EXPECT_TRUE(local.Font_List_Load("data/textures/font_list.txt"));
            // The font is expected in texture slot 0.
            EXPECT_EQ(local.Texture_Load("data/textures/font.png", 0), 0);
            CKestruneModel model;
            EXPECT_TRUE(model.File_Load("data/models/face.dat"));
            for (const GlyphRect& g : local.glyphs) {
                loaded.glyphs.insert(loaded.glyphs.end(), {g.left, g.right, g.bottom, g.top});
            }
            for (int32_t i = 0; i < local.texture_count; ++i) {
                loaded.table.push_back(local.texture_slots[i].file_name);
            }
            for (int32_t i = 0; i < model.vertex_count; ++i) {
                Field_Add(loaded.model_numbers, model.vertices[i].colour);
                Field_Add(loaded.model_numbers, model.vertices[i].position);
            }
            for (int32_t i = 0; i < model.triangle_count; ++i) {
                const Triangle& t = model.triangles[i];
                Field_Add(loaded.model_numbers, t.normal);
                for (const TexCoord& c : t.tex_coords) {
                    loaded.model_numbers.insert(loaded.model_numbers.end(), {c.u, c.v});
                }
                loaded.model_numbers.insert(
                    loaded.model_numbers.end(),
                    {t.transparency, float(t.group), float(t.texture), float(t.indices[0]),
                     float(t.indices[1]), float(t.indices[2])});
            }
        }
        // Leaves the global current window on the fixture's window, whatever the local window did
        // to it.
        g_current_window = window.get();
        fs::current_path(home);
        // log.rtf is read by a relative path, so this has to happen after returning to the scratch
        // folder.
        const std::vector<std::string> log = Log_Messages();
        loaded.log.assign(log.begin() + static_cast<std::ptrdiff_t>(log_start), log.end());
        return loaded;
    }
};

TEST_F(ArchiveEquivalenceTest, ArchivesAndLooseFilesLoadAlike) {
    Assets_Write("loose");
    Assets_Write("packed");
    fs::current_path("packed");
    // The packed tree gets its textures and glyph list into one archive and the model into
    // another; the loose copies are deleted next, so every read has to come from an archive.
    ASSERT_TRUE(Archive_Create("data/textures.pak", {"data/textures/font.png", "data/textures/skin.png",
                                                     "data/textures/font_list.txt"}));
    ASSERT_TRUE(Archive_Create("data/models.pak", {"data/models/face.dat"}));
    for (const char* loose : {"data/textures/font.png", "data/textures/skin.png",
                              "data/textures/font_list.txt", "data/models/face.dat"}) {
        fs::remove(loose);
    }
    fs::current_path("..");
    // A snapshot taken before either load; comparing it at the end shows that loading from
    // archives creates no files.
    const std::vector<std::string> packed_files = Files_Under("packed");

    const Loaded from_files = Load_In("loose");
    const Loaded from_archives = Load_In("packed");
    EXPECT_EQ(from_archives.glyphs, from_files.glyphs);
    EXPECT_EQ(from_archives.table, from_files.table);
    EXPECT_EQ(from_archives.model_numbers, from_files.model_numbers);
    EXPECT_EQ(from_archives.log, from_files.log);
    // Only the font and the skin the model names take slots: the glyph list is text, not a
    // texture.
    EXPECT_EQ(from_files.table, (std::vector<std::string>{"data/textures/font.png",
                                                          "data/textures/skin.png"}));
    // Glyphs are flattened as left, right, bottom, top, so index 65 * 4 + 1 is the right edge of
    // glyph 65, which is 15.
    EXPECT_EQ(from_files.glyphs[65 * 4 + 1], 15.0f);
    EXPECT_EQ(Files_Under("packed"), packed_files);
}

}  // namespace
