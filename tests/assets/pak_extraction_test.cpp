// The loaders' archive step: the archive wins, a loose file is never touched,
// and nothing extracted outlives the loader.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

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

TEST_F(PakExtractionTest, CopyInUseIsSkippedNotOverwritten) {
    Archive_Make("archived");
    // Whatever name the first attempt picks, make it a copy that is in use.
    std::string first;
    {
        CKestrunePakExtraction probe("a.pak", "data/things/a.txt");
        first = probe.Path_Get();
    }
    FileHoldHandle in_use = File_Create_Held(first.c_str());
    ASSERT_NE(in_use, nullptr);
    File_Write(first, "someone else's");
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        ASSERT_TRUE(asset.Extracted_Get());
        EXPECT_NE(std::string(asset.Path_Get()), first);
        EXPECT_EQ(File_Read(asset.Path_Get()), "archived");
        EXPECT_EQ(File_Read(first), "someone else's");
    }
    EXPECT_EQ(File_Read(first), "someone else's");
    EXPECT_TRUE(File_Held_Delete(in_use, first.c_str()));
}

// Copies left by runs that were killed pile up under every number; all of
// them go, the archive is still used, and names that are not copies stay.
TEST_F(PakExtractionTest, LeftoverCopiesAreSweptAndTheArchiveIsUsed) {
    Archive_Make("archived");
    File_Write("data/things/a.txt", "garbage loose file");
    for (int n = 0; n < 1000; ++n) {
        File_Write("data/things/.zbx" + std::to_string(n) + ".a.txt", "partial");
    }
    const std::vector<std::string> not_copies = {"data/things/.zbx.a.txt", "data/things/.zbx7a.a.txt",
                                                 "data/things/.zbx3.a.txt.keep",
                                                 "data/things/.zbx3.b.txt"};
    for (const std::string& path : not_copies) {
        File_Write(path, "keep");
    }
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        ASSERT_TRUE(asset.Extracted_Get());
        EXPECT_EQ(File_Read(asset.Path_Get()), "archived");
    }
    std::vector<std::string> expected = {"things/a.txt"};
    for (const std::string& path : not_copies) {
        expected.push_back(path.substr(5));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files_Under("data"), expected);
}

#ifndef _WIN32
// A copy held by another live process is that process's: the sweep leaves it.
TEST_F(PakExtractionTest, CopyOfAnotherLiveProcessIsKept) {
    Archive_Make("archived");
    const std::string theirs = "data/things/.zbx0.a.txt";
    int ready[2];
    int finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        char byte = File_Create_Held(theirs.c_str()) != nullptr ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        (void)!read(finish[0], &byte, 1);
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        ASSERT_TRUE(asset.Extracted_Get());
        EXPECT_NE(std::string(asset.Path_Get()), theirs);
        EXPECT_EQ(File_Read(asset.Path_Get()), "archived");
        EXPECT_TRUE(Path_Exists(theirs));
    }
    EXPECT_TRUE(Path_Exists(theirs));
    (void)!write(finish[1], "x", 1);
    int status = 0;
    waitpid(other, &status, 0);
    // Once its holder has ended, the copy is a leftover like any other.
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        EXPECT_TRUE(asset.Extracted_Get());
        EXPECT_STREQ(asset.Path_Get(), theirs.c_str());
    }
    EXPECT_FALSE(Path_Exists(theirs));
    for (int descriptor : {ready[0], ready[1], finish[0], finish[1]}) {
        close(descriptor);
    }
}
#endif

// A copy that cannot be made beside the asset is made in the temporary folder,
// so the archive still wins over the loose file, and that copy goes too.
TEST_F(PakExtractionTest, UnwritableFolderSendsTheCopyToTheTemporaryFolder) {
    Archive_Make("archived");
    File_Write("data/things/a.txt", "loose");
    std::filesystem::create_directories("tmp");
    const std::string temporary = std::filesystem::absolute("tmp").string();
    const TemporaryFolderScope scope(temporary);
    File_Write(temporary + "/.zbx4.a.txt", "left by a killed run");
    // Every create beside the asset fails as in a read-only folder.
    Fake().failing_under = "data/";
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        ASSERT_TRUE(asset.Extracted_Get());
        EXPECT_TRUE(std::filesystem::equivalent(
            std::filesystem::path(asset.Path_Get()).parent_path(), temporary));
        EXPECT_EQ(File_Read(asset.Path_Get()), "archived");
    }
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    EXPECT_EQ(File_Read("data/things/a.txt"), "loose");
}

#ifdef _WIN32
// Windows paths may use backslashes; the copy still lands beside the asset.
TEST_F(PakExtractionTest, BackslashPathIsExtractedBesideTheAsset) {
    File_Write("data/things/a.txt", "archived");
    ASSERT_TRUE(Archive_Create("a.pak", {"data\\things\\a.txt"}));
    std::filesystem::remove("data/things/a.txt");
    CKestrunePakExtraction asset("a.pak", "data\\things\\a.txt");
    ASSERT_TRUE(asset.Extracted_Get());
    EXPECT_EQ(std::filesystem::path(asset.Path_Get()).parent_path(),
              std::filesystem::path("data\\things"));
    EXPECT_EQ(File_Read(asset.Path_Get()), "archived");
}
#endif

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
                      NoExtraction{"create_fails", true, "data/things/a.txt", "File_Create_Held"}),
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

// What the loader is told when the asset cannot be read, by the state of the
// archive and of the asset path.
struct Reason {
    const char* label;
    std::string archive;  // bytes of a.pak; empty: no archive
    const char* reason;
    bool attempts_copy = false;  // whether a copy may be created before the fault shows
};

class PakReasonTest : public PakExtractionTest, public ::testing::WithParamInterface<Reason> {};

const std::string kSeven = "seven b";

TEST_P(PakReasonTest, NamesTheFault) {
    if (!GetParam().archive.empty()) {
        File_Write("a.pak", GetParam().archive);
    }
    const std::vector<std::string> before = Files_Under(".");
    {
        CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
        EXPECT_FALSE(asset.Extracted_Get());
        EXPECT_EQ(asset.Problem_Describe("readable"), GetParam().reason);
    }
    if (!GetParam().attempts_copy) {
        EXPECT_EQ(Fake_Count("File_Create_Held"), 0) << "a copy was begun";
    }
    EXPECT_EQ(Files_Under("."), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PakReasonTest,
    ::testing::Values(
        Reason{"no_archive", "", "missing"},
        Reason{"entry_absent", Archive_Bytes({{"data/things/b.txt", 7, 28 + 44}}, kSeven),
               "missing"},
        Reason{"entry_past_the_end", Archive_Bytes({{"data/things/a.txt", 100, 28 + 44}}, kSeven),
               "damaged archive: entry data/things/a.txt runs past the end of a.pak"},
        Reason{"offset_past_the_end",
               Archive_Bytes({{"data/things/a.txt", 1, 0xFFFFFFF0u}}, kSeven),
               "damaged archive: entry data/things/a.txt runs past the end of a.pak"},
        Reason{"cut_inside_the_data",
               Archive_Bytes({{"data/things/a.txt", 7, 28 + 44}}, kSeven).substr(0, 28 + 44 + 3),
               "damaged archive: entry data/things/a.txt runs past the end of a.pak"},
        Reason{"cut_inside_the_header", std::string(20, '\0'),
               "damaged archive: a.pak ends inside its header"},
        Reason{"cut_inside_the_directory",
               Archive_Bytes({{"data/things/a.txt", 7, 28 + 88}}, kSeven, 2).substr(0, 28 + 60),
               "damaged archive: a.pak ends inside its directory"},
        Reason{"directory_count_lies", Archive_Bytes({{"data/things/a.txt", 7, 28 + 44}}, kSeven, 1000),
               "damaged archive: a.pak ends inside its directory"}),
    Case_Label());

TEST_F(PakExtractionTest, LargeEntryThatFitsIsExtracted) {
    const std::string large(300000, 'L');
    Archive_Make(large);
    CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
    ASSERT_TRUE(asset.Extracted_Get());
    EXPECT_EQ(File_Read(asset.Path_Get()), large);
}

// A damaged entry beside a loose file: the loose file is read, as when the
// archive lacks the entry, and nothing is written.
TEST_F(PakExtractionTest, DamagedEntryLeavesTheLooseFileInCharge) {
    File_Write("a.pak", Archive_Bytes({{"data/things/a.txt", 100, 28 + 44}}, kSeven));
    File_Write("data/things/a.txt", "loose");
    CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
    EXPECT_FALSE(asset.Extracted_Get());
    EXPECT_STREQ(asset.Path_Get(), "data/things/a.txt");
    EXPECT_EQ(asset.Problem_Describe("readable"), "readable");
    EXPECT_EQ(Fake_Count("File_Create_Held"), 0);
}

#ifndef _WIN32
// The asset path itself: links that lead nowhere, and things that are no file.
struct PathCase {
    const char* label;
    const char* link_to;  // the asset path is a link to this; "" for a folder there
    const char* reason;
};

class PakPathReasonTest : public PakExtractionTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PakPathReasonTest, NamesTheFault) {
    if (GetParam().link_to[0] == '\0') {
        std::filesystem::create_directories("data/things/a.txt");
    } else {
        std::filesystem::create_symlink(GetParam().link_to, "data/things/a.txt");
    }
    CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
    EXPECT_EQ(asset.Problem_Describe("readable"), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PakPathReasonTest,
    ::testing::Values(PathCase{"dangling_link", "gone.txt", "missing (dangling link to gone.txt)"},
                      PathCase{"link_loop", "a.txt", "Too many levels of symbolic links"},
                      PathCase{"link_to_a_folder", ".", "not a regular file"},
                      PathCase{"folder", "", "not a regular file"}),
    Case_Label());

TEST_F(PakExtractionTest, DanglingLinkBesideADamagedEntrySaysBoth) {
    File_Write("a.pak", Archive_Bytes({{"data/things/a.txt", 100, 28 + 44}}, kSeven));
    std::filesystem::create_symlink("gone.txt", "data/things/a.txt");
    CKestrunePakExtraction asset("a.pak", "data/things/a.txt");
    EXPECT_EQ(asset.Problem_Describe("readable"),
              "missing (dangling link to gone.txt) (damaged archive: entry data/things/a.txt runs "
              "past the end of a.pak)");
}
#endif

}  // namespace
