// CKestrunePak: directory reading, lookup, extraction and refusal of archives
// that claim more than they hold.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/pak.h"
#include "tests/assets/asset_test_support.h"

namespace {

using PakTest = AssetTest;

// Tests CKestrunePak on archives built either by Archive_Create from real files or by
// Archive_Bytes from hand-set names, sizes, offsets and data. An archive has a 28-byte header,
// then 44 bytes per directory entry, then entry data stored with each byte raised by kPakKey.
// Directory_Load builds a list headed by the last directory entry and ended by an empty-named
// sentinel; File_Extract, File_Extract_To and Entry_Find walk that list from its head. Extraction
// checks an entry's range against the archive's end and leaves no file when that fails.
// All_Byte_Values yields the 256 byte values in order, so the shift is checked on every value.
std::string All_Byte_Values() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    return bytes;
}

TEST_F(PakTest, ExtractsEveryEntryUnshiftedAndStoresItShifted) {
    std::filesystem::create_directories("in/sub");
    const std::string all_bytes = All_Byte_Values();
    File_Write("in/a.bin", all_bytes);
    File_Write("in/sub/b.txt", "second entry\r\n");
    ASSERT_TRUE(Archive_Create("test.pak", {"in/a.bin", "in/sub/b.txt"}));

    // The stored form is the plain byte plus the key, wrapping round 256.
    const std::string stored = File_Read("test.pak");
    // With two entries the data begins at 28 + 2 * 44 = 116, and a.bin, named first, is stored
    // first there.
    ASSERT_GE(stored.size(), 28u + 2 * 44 + all_bytes.size());
    EXPECT_EQ(stored.substr(28 + 2 * 44, 256), Archive_Shift(all_bytes));
    // The plain byte kPakKey - 1 sits at that offset; adding the key gives 2 * kPakKey - 1, taken
    // modulo 256 by the uint8_t casts on both sides.
    EXPECT_EQ(static_cast<uint8_t>(stored[28 + 2 * 44 + (kPakKey - 1)]),
              static_cast<uint8_t>(2 * kPakKey - 1));

    // The inputs are deleted so the reads below can only see extracted bytes; in/sub is made again
    // because File_Extract does not create folders.
    std::filesystem::remove_all("in");
    std::filesystem::create_directories("in/sub");
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("test.pak"));
    EXPECT_EQ(pak.header.entry_count, 2u);
    EXPECT_EQ(pak.archive_path, "test.pak");
    ASSERT_TRUE(pak.File_Extract("in/a.bin"));
    ASSERT_TRUE(pak.File_Extract("in/sub/b.txt"));
    EXPECT_EQ(File_Read("in/a.bin"), all_bytes);
    // The "\r\n" must come back unchanged, so no line-ending translation happens on either side.
    EXPECT_EQ(File_Read("in/sub/b.txt"), "second entry\r\n");
}

TEST_F(PakTest, ListRunsFromLastEntryToSentinel) {
    // Sizes and offsets of zero are enough here, as only the shape of the list is checked.
    File_Write("a.pak", Archive_Bytes({{"one", 0, 0}, {"two", 0, 0}}, ""));
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("a.pak"));
    ASSERT_NE(pak.entries, nullptr);
    // Each entry read is put at the head, so the last one, "two", comes first.
    EXPECT_STREQ(pak.entries->name, "two");
    ASSERT_NE(pak.entries->next, nullptr);
    EXPECT_STREQ(pak.entries->next->name, "one");
    const PakEntry* sentinel = pak.entries->next->next.get();
    ASSERT_NE(sentinel, nullptr);
    EXPECT_STREQ(sentinel->name, "");
    EXPECT_EQ(sentinel->next, nullptr);

    // Clearing releases the entries but keeps a sentinel, so entries stays non-null while the
    // count drops to zero.
    EXPECT_TRUE(pak.Directory_Clear());
    EXPECT_EQ(pak.header.entry_count, 0u);
    ASSERT_NE(pak.entries, nullptr);
    EXPECT_STREQ(pak.entries->name, "");
    EXPECT_EQ(pak.entries->next, nullptr);
}

TEST_F(PakTest, LaterOfTwoEqualNamesWins) {
    const std::string data = "firstsecond";
    // "first" sits at offset 116 and "second" right after it at 121; both entries are named x.txt.
    File_Write("a.pak", Archive_Bytes({{"x.txt", 5, 28 + 2 * 44}, {"x.txt", 6, 28 + 2 * 44 + 5}},
                                      data));
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("a.pak"));
    // The lookup walks from the head, where the later entry stands, so it reaches "second" first.
    ASSERT_TRUE(pak.File_Extract("x.txt"));
    EXPECT_EQ(File_Read("x.txt"), "second");
}

TEST_F(PakTest, NamesMatchExactlyOrNotAtAll) {
    File_Write("a.pak", Archive_Bytes({{"data/a.txt", 1, 28 + 44}}, "A"));
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("a.pak"));
    // Case, separator, a dropped character, a trailing space and a "./" prefix each miss, so no
    // folding or path normalising takes place.
    for (const char* other : {"DATA/a.txt", "data\\a.txt", "data/a.tx", "data/a.txt ", "./data/a.txt"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(pak.File_Extract(other));
        EXPECT_FALSE(Path_Exists(other));
    }
    EXPECT_FALSE(pak.File_Extract(""));
    // Only the archive and log.rtf remain, so no failed lookup left an empty output behind.
    EXPECT_EQ(Files_Under("."), (std::vector<std::string>{"a.pak", "log.rtf"}));
}

TEST_F(PakTest, UnterminatedNameIsComparedWithinItsThirtyTwoBytes) {
    const std::string full(32, 'n');
    // All 32 name bytes are 'n', with no terminating zero inside the field.
    File_Write("a.pak", Archive_Bytes({{full, 2, 28 + 44}}, "ok"));
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("a.pak"));
    // A query one byte longer or shorter misses, so comparison stops at the field's 32 bytes yet
    // still needs the query to end there.
    EXPECT_FALSE(pak.File_Extract((full + "n").c_str()));
    EXPECT_FALSE(pak.File_Extract(full.substr(0, 31).c_str()));
    // The exact 32-byte name matches; the copy is written to "out" instead of the entry's name.
    ASSERT_TRUE(pak.File_Extract_To(full.c_str(), "out"));
    EXPECT_EQ(File_Read("out"), "ok");
}

TEST_F(PakTest, ZeroEntriesLoadButExtractNothing) {
    File_Write("empty.pak", Archive_Bytes({}, ""));
    CKestrunePak pak;
    // An empty directory still loads as success; lookups then miss and create nothing.
    EXPECT_TRUE(pak.Directory_Load("empty.pak"));
    EXPECT_FALSE(pak.File_Extract("anything"));
    EXPECT_FALSE(Path_Exists("anything"));
}

TEST_F(PakTest, EmptyEntryGivesEmptyFile) {
    // A zero size at an offset at the very end of the archive is in range and still yields a file.
    File_Write("a.pak", Archive_Bytes({{"empty.txt", 0, 28 + 44}}, ""));
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("a.pak"));
    ASSERT_TRUE(pak.File_Extract("empty.txt"));
    ASSERT_TRUE(Path_Exists("empty.txt"));
    EXPECT_EQ(File_Read("empty.txt"), "");
}

TEST_F(PakTest, NothingWorksWithoutADirectory) {
    CKestrunePak pak;
    EXPECT_FALSE(pak.File_Extract("x.txt"));
    // An empty path and a missing file are both refused, leaving the object with no directory.
    EXPECT_FALSE(pak.Directory_Load(""));
    EXPECT_FALSE(pak.Directory_Load("missing.pak"));
    EXPECT_FALSE(pak.File_Extract("x.txt"));
    EXPECT_FALSE(Path_Exists("x.txt"));
}

TEST_F(PakTest, OutputInMissingFolderFailsAndLeavesArchiveUsable) {
    File_Write("a.pak", Archive_Bytes({{"nofolder/x.txt", 1, 28 + 44}}, "x"));
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("a.pak"));
    // File_Extract writes to the entry's own name, whose folder does not exist and is not created.
    EXPECT_FALSE(pak.File_Extract("nofolder/x.txt"));
    // The failed open has not closed or emptied the directory, so extracting to a reachable path
    // still works.
    ASSERT_TRUE(pak.File_Extract_To("nofolder/x.txt", "here.txt"));
    EXPECT_EQ(File_Read("here.txt"), "x");
}

// label names the case, bytes are the archive's whole contents, and directory_loads says whether
// Directory_Load should accept them; the entry is refused either way.
struct ShortArchive {
    const char* label;
    std::string bytes;
    bool directory_loads;
};

class PakShortArchiveTest : public AssetTest,
                            public ::testing::WithParamInterface<ShortArchive> {};

// Archives whose header, directory or data reach past their end: the directory
// is refused outright, or the entry is, and no output file is left either way.
TEST_P(PakShortArchiveTest, IsRefusedWithoutLeavingAFile) {
    File_Write("bad.pak", GetParam().bytes);
    CKestrunePak pak;
    EXPECT_EQ(pak.Directory_Load("bad.pak"), GetParam().directory_loads);
    EXPECT_FALSE(pak.File_Extract("x.txt"));
    EXPECT_FALSE(Path_Exists("x.txt"));
    if (!GetParam().directory_loads) {
        // A refused load leaves a zero count and only the sentinel, so entries is still non-null
        // and can be followed.
        EXPECT_EQ(pak.header.entry_count, 0u);
        EXPECT_EQ(pak.entries->next, nullptr);
    }
}

// One 4-byte entry right after the 72 bytes of header and directory, 76 bytes in all.
const std::string kGood = Archive_Bytes({{"x.txt", 4, 28 + 44}}, "data");

// header_cut stops at 20 of the 28 header bytes; directory_cut lacks the entry's last byte; the
// count cases claim 2 or 0xFFFFFFFF entries with one present; data_cut loses the last data byte;
// size_wraps_offset asks for 0xFFFFFFFF bytes from offset 72, an end that wraps in 32 bits to 71
// and so must be caught without a plain sum.
INSTANTIATE_TEST_SUITE_P(
    Cases, PakShortArchiveTest,
    ::testing::Values(
        ShortArchive{"header_cut", kGood.substr(0, 20), false},
        ShortArchive{"directory_cut", kGood.substr(0, 28 + 43), false},
        ShortArchive{"count_beyond_file", Archive_Bytes({{"x.txt", 4, 28 + 44}}, "data", 2), false},
        ShortArchive{"count_absurd", Archive_Bytes({{"x.txt", 4, 28 + 44}}, "data", 0xFFFFFFFFu),
                     false},
        ShortArchive{"data_cut", kGood.substr(0, kGood.size() - 1), true},
        ShortArchive{"offset_beyond_file", Archive_Bytes({{"x.txt", 4, 0xFFFFFFF0u}}, "data"),
                     true},
        ShortArchive{"size_wraps_offset", Archive_Bytes({{"x.txt", 0xFFFFFFFFu, 28 + 44}}, "data"),
                     true}),
    Case_Label());

TEST_F(PakTest, RefusedEntryLeavesAnExistingFileAlone) {
    // The entry is checked against the archive's end before its output is opened.
    File_Write("x.txt", "old");
    // Only three of the four claimed data bytes are present.
    File_Write("a.pak", Archive_Bytes({{"x.txt", 4, 28 + 44}}, "dat"));
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("a.pak"));
    EXPECT_FALSE(pak.File_Extract("x.txt"));
    EXPECT_EQ(File_Read("x.txt"), "old");
}

TEST_F(PakTest, HugeDirectoryIsReleasedWithoutRecursion) {
    // Enough entries that a recursive release would overflow the stack.
    constexpr uint32_t kCount = 400000;
    // Every entry is named "e" except the last, which therefore heads the list.
    std::vector<RawEntry> entries(kCount, RawEntry{"e", 0, 0});
    entries.back().name = "last";
    File_Write("big.pak", Archive_Bytes(entries, ""));
    {
        CKestrunePak pak;
        ASSERT_TRUE(pak.Directory_Load("big.pak"));
        // "last" is found at the head and the nearest "e" is the next node; the block's end then
        // releases all 400000 nodes through the destructor.
        EXPECT_NE(pak.Entry_Find("last"), nullptr);
        EXPECT_TRUE(pak.File_Extract("e"));
    }
    // A second object checks that Directory_Clear releases the same long list and leaves only the
    // sentinel.
    CKestrunePak cleared;
    ASSERT_TRUE(cleared.Directory_Load("big.pak"));
    EXPECT_TRUE(cleared.Directory_Clear());
    EXPECT_EQ(cleared.entries->next, nullptr);
}

}  // namespace
