// The pak command-line tool: list, extract, create, usage and exit codes.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/pak.h"
#include "tests/assets/asset_test_support.h"

namespace {

// Runs the pak tool with the arguments (shell words); returns its exit code.
// Its standard output goes to `output_file`, its errors are dropped.
int Pak_Run(const std::string& arguments, const std::string& output_file = "/dev/null") {
    // ZERBAVIN_PAK_TOOL gives the program to run; the arguments pass through the shell unquoted,
    // so they split on spaces.
    const std::string command =
        std::string(ZERBAVIN_PAK_TOOL) + " " + arguments + " >" + output_file + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status; a tool ended by a signal gives -1, which no expected code
    // equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PakToolTest : public AssetTest {
protected:
    // Runs the tool with stdout kept in "listing".
    int Run_Listing(const std::string& arguments) {
        // The file is removed after reading so it never appears in a later Files_Under check.
        const int code = Pak_Run(arguments, "listing");
        listing = File_Read("listing");
        std::filesystem::remove("listing");
        return code;
    }
    std::string listing;
};

TEST_F(PakToolTest, ListShowsNamesAndSizesInDirectoryOrder) {
    File_Write("b.txt", "bb");
    File_Write("a.txt", "aaaa");
    ASSERT_EQ(Pak_Run("create t.pak b.txt a.txt"), 0);
    ASSERT_EQ(Run_Listing("list t.pak"), 0);
    // Entries come in the order given to create, not sorted, each as name, tab, byte size and
    // newline.
    EXPECT_EQ(listing, "b.txt\t2\na.txt\t4\n");
}

TEST_F(PakToolTest, ExtractWritesToTheNameOrTheOutputButNeverOverAFile) {
    std::filesystem::create_directories("d");
    File_Write("d/x.txt", "archived");
    ASSERT_EQ(Pak_Run("create t.pak d/x.txt"), 0);

    // Extracting to the entry's own name fails with 1 when a file already stands there, even one
    // holding the archived bytes.
    EXPECT_EQ(Pak_Run("extract t.pak d/x.txt"), 1);  // the file stands there
    File_Write("d/x.txt", "user's");
    EXPECT_EQ(Pak_Run("extract t.pak d/x.txt"), 1);
    EXPECT_EQ(File_Read("d/x.txt"), "user's");

    std::filesystem::remove("d/x.txt");
    EXPECT_EQ(Pak_Run("extract t.pak d/x.txt"), 0);
    EXPECT_EQ(File_Read("d/x.txt"), "archived");

    // With --output the bytes go to that path instead of the entry's name.
    EXPECT_EQ(Pak_Run("extract t.pak d/x.txt --output copy.txt"), 0);
    EXPECT_EQ(File_Read("copy.txt"), "archived");
    EXPECT_EQ(Pak_Run("extract t.pak missing.txt --output copy2.txt"), 1);
    // A missing entry exits with 1 and leaves no empty copy2.txt behind.
    EXPECT_FALSE(Path_Exists("copy2.txt"));
}

TEST_F(PakToolTest, CreateRefusesLongNamesAndWritesNothing) {
    const std::string long_name(32, 'l');
    File_Write(long_name, "x");
    File_Write("ok.txt", "x");
    // A 32-byte name is one too long; the 31-byte name below is the longest accepted.
    EXPECT_EQ(Pak_Run("create t.pak ok.txt " + long_name), 1);
    EXPECT_EQ(Pak_Run("create t.pak ok.txt missing.txt"), 1);
    // Neither failed create left t.pak or any partial file behind.
    EXPECT_EQ(Files_Under("."), (std::vector<std::string>{long_name, "log.rtf", "ok.txt"}));

    const std::string longest(31, 'm');
    File_Write(longest, "y");
    EXPECT_EQ(Pak_Run("create t.pak " + longest), 0);
    CKestrunePak pak;
    ASSERT_TRUE(pak.Directory_Load("t.pak"));
    EXPECT_NE(pak.Entry_Find(longest.c_str()), nullptr);
}

TEST_F(PakToolTest, CreateReplacesAnArchiveWhole) {
    File_Write("one.txt", "1");
    File_Write("two.txt", "22");
    ASSERT_EQ(Pak_Run("create t.pak one.txt two.txt"), 0);
    // Creating over an existing archive replaces it instead of adding to it.
    ASSERT_EQ(Pak_Run("create t.pak two.txt"), 0);
    ASSERT_EQ(Run_Listing("list t.pak"), 0);
    EXPECT_EQ(listing, "two.txt\t2\n");
    // The header is plain: zero apart from the entry count.
    const std::string bytes = File_Read("t.pak");
    // Bytes 12 to 15 hold the count 1 in little-endian order; the other 24 header bytes are zero.
    EXPECT_EQ(bytes.substr(0, 28), std::string(12, '\0') + std::string("\x01\0\0\0", 4) +
                                       std::string(12, '\0'));
    // No temporary or listing file survives the runs.
    EXPECT_EQ(Files_Under("."), (std::vector<std::string>{"log.rtf", "one.txt", "t.pak", "two.txt"}));
}

struct ToolUsage {
    const char* arguments;
    int code;
};

class PakToolUsageTest : public AssetTest, public ::testing::WithParamInterface<ToolUsage> {};

TEST_P(PakToolUsageTest, ExitCode) {
    File_Write("f.txt", "f");
    // Every case runs with ok.pak and the one-byte f.txt present, so a failure can only come from
    // the arguments.
    ASSERT_EQ(Pak_Run("create ok.pak f.txt"), 0);
    EXPECT_EQ(Pak_Run(GetParam().arguments), GetParam().code) << GetParam().arguments;
}

// Code 2 marks bad usage: no command, an unknown one, missing operands, or --out in place of
// --output; code 1 marks a failed run, such as a missing archive or f.txt, whose single byte is
// far short of a 28-byte header.
INSTANTIATE_TEST_SUITE_P(Cases, PakToolUsageTest,
                         ::testing::Values(ToolUsage{"--help", 0}, ToolUsage{"", 2},
                                           ToolUsage{"frobnicate x", 2}, ToolUsage{"list", 2},
                                           ToolUsage{"extract ok.pak", 2},
                                           ToolUsage{"extract ok.pak f.txt --out x", 2},
                                           ToolUsage{"create ok.pak", 2},
                                           ToolUsage{"list missing.pak", 1},
                                           ToolUsage{"list f.txt", 1}));

}  // namespace
