// Text_File_Read: whole files byte for byte, and only regular files.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/text_scanner.h"
#include "tests/assets/asset_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Every byte value, over more than one 64 KiB block, with no repeating period
// that a doubled or dropped block could hide behind.
std::string Awkward_Bytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

class TextFileReadTest : public AssetTest {};

TEST_F(TextFileReadTest, ReadsWholeFilesExactly) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{200001}}) {
        const std::string bytes = Awkward_Bytes(size);
        File_Write("file.bin", bytes);
        std::string text = "left over";
        ASSERT_TRUE(Text_File_Read("file.bin", text)) << size;
        EXPECT_EQ(text, bytes) << size;
    }
    std::string text = "left over";
    EXPECT_FALSE(Text_File_Read("missing.bin", text));
    EXPECT_TRUE(text.empty());
}

#ifndef _WIN32
// A pipe is not a file: it is refused at once instead of waiting for a writer.
TEST_F(TextFileReadTest, RefusesAPipeWithoutWaiting) {
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::string text = "left over";
    EXPECT_FALSE(Text_File_Read("pipe", text));
    EXPECT_TRUE(text.empty());
}
#endif

}  // namespace
