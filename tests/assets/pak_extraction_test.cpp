// The loaders' archive step: the archive wins, a loose file is never touched,
// and nothing extracted outlives the loader.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/pak_extraction.h"
#include "platform/fake/fake_platform.h"
#include "tests/assets/asset_test_support.h"

namespace {

class PakExtractionTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        std::filesystem::create_directories("data/things");
    }
    // Packs `content` as the entry "data/things/a.txt" into a.pak.
    void Archive_Make(const std::string& content) {
        File_Write("data/things/a.txt", content);
        ASSERT_TRUE(Archive_Create("a.pak", {"data/things/a.txt"}));
        std::filesystem::remove("data/things/a.txt");
    }
};

TEST_F(PakExtractionTest, ArchiveWinsAndTheLooseFileSurvives) {
    Archive_Make("from archive");
    File_Write("data/things/a.txt", "loose");
    const std::vector<std::string> before = Files_Under(".");
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        ASSERT_TRUE(asset.Extracted_Get());
        const std::string read_from = asset.Path_Get();
        EXPECT_NE(read_from, "data/things/a.txt");
        EXPECT_EQ(std::filesystem::path(read_from).parent_path(), "data/things");
        EXPECT_EQ(File_Read(read_from), "from archive");
        EXPECT_EQ(File_Read("data/things/a.txt"), "loose");
    }
    EXPECT_EQ(File_Read("data/things/a.txt"), "loose");
    EXPECT_EQ(Files_Under("."), before);
}

TEST_F(PakExtractionTest, ArchiveOnlyAssetIsReadableThenGone) {
    Archive_Make("only here");
    const std::vector<std::string> before = Files_Under(".");
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        ASSERT_TRUE(asset.Extracted_Get());
        EXPECT_EQ(File_Read(asset.Path_Get()), "only here");
        asset.Temporary_Delete();
        EXPECT_FALSE(asset.Extracted_Get());
        EXPECT_EQ(Files_Under("."), before);
    }
    EXPECT_EQ(Files_Under("."), before);
}

TEST_F(PakExtractionTest, TakenTemporaryNameIsSkippedNotOverwritten) {
    Archive_Make("archived");
    // Whatever name the first attempt picks, make it and a few more taken.
    std::string first;
    {
        CKestrunePakExtraction probe("a.pak", "data/things/a.txt");
        first = probe.Path_Get();
    }
    File_Write(first, "someone else's");
    CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
    ASSERT_TRUE(asset.Extracted_Get());
    EXPECT_NE(std::string(asset.Path_Get()), first);
    EXPECT_EQ(File_Read(asset.Path_Get()), "archived");
    EXPECT_EQ(File_Read(first), "someone else's");
}

struct NoExtraction {
    const char* label;
    bool make_archive;
    const char* asset;
    const char* failing_call;  // a platform call made to fail, or ""
};

class PakNoExtractionTest : public PakExtractionTest,
                            public ::testing::WithParamInterface<NoExtraction> {};

// Every way of not extracting leaves the asset path in charge and no file behind.
TEST_P(PakNoExtractionTest, LeavesTheAssetPathInCharge) {
    if (GetParam().make_archive) {
        File_Write("data/things/a.txt", "archived");
        std::filesystem::create_directories("data/elsewhere");
        File_Write("data/elsewhere/a.txt", "x");
        ASSERT_TRUE(Archive_Create("a.pak", {"data/things/a.txt", "data/elsewhere/a.txt"}));
        std::filesystem::remove_all("data/elsewhere");
        std::filesystem::remove("data/things/a.txt");
    }
    if (GetParam().failing_call[0] != '\0') {
        Fake().failing.insert(GetParam().failing_call);
    }
    const std::vector<std::string> before = Files_Under(".");
    {
        CKestrunePakExtraction asset("a.pak", GetParam().asset);
        EXPECT_FALSE(asset.Extracted_Get());
        EXPECT_STREQ(asset.Path_Get(), GetParam().asset);
    }
    EXPECT_EQ(Files_Under("."), before);
    EXPECT_EQ(Fake_Count("File_Delete"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PakNoExtractionTest,
    ::testing::Values(NoExtraction{"no_archive", false, "data/things/a.txt", ""},
                      NoExtraction{"entry_absent", true, "data/things/b.txt", ""},
                      NoExtraction{"folder_missing", true, "data/elsewhere/a.txt", ""},
                      NoExtraction{"create_fails", true, "data/things/a.txt", "File_Create_New"}),
    Case_Label());

TEST_F(PakExtractionTest, EntryPastTheArchiveEndLeavesNothing) {
    File_Write("a.pak", Archive_Bytes({{"data/things/a.txt", 100, 28 + 44}}, "short"));
    const std::vector<std::string> before = Files_Under(".");
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        EXPECT_FALSE(asset.Extracted_Get());
        EXPECT_STREQ(asset.Path_Get(), "data/things/a.txt");
    }
    EXPECT_EQ(Files_Under("."), before);
}

}  // namespace
