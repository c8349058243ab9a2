/*
 * Checks the RTF log writer against exact file contents. Opening a new file writes a fixed header,
 * and each record is appended as one paragraph whose colour prefix depends on its level. Stamped
 * records carry a date and time, and reopening to append adds no second header. Each test writes
 * one file in the test temp folder, which the fixture removes afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/support/log.h"

namespace {

// The exact bytes a fresh log starts with; every expectation below is this header followed by the
// records.
const std::string kHeader =
    R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fmodern\fprq1\fcharset0 Courier New;}{\f1\fnil\fcharset0 Courier New;}})"
    R"({\colortbl;\red0\green0\blue0;\red255\green0\blue0;\red0\green128\blue0;\red0\green0\blue255;}{\*\generator Msftedit 5.41.15.1503;}\viewkind4\uc1\pard\fs20)";

std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class LogFile : public ::testing::Test {
protected:
    std::string path = ::testing::TempDir() + "zerbavin_log_test.rtf";
    void TearDown() override { std::remove(path.c_str()); }
};

}  // namespace

TEST_F(LogFile, HeaderThenRecordsWithColoursAndEscapes) {
    FILE* log = Log_Open(path.c_str(), true);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(Read(path), kHeader);

    // Levels 0 to 3 get the prefixes \cf1 to \cf4, and backslashes in the text come out as forward
    // slashes, as the first expected record shows.
    Log_Write(log, 0, false, "A::B() :: [%s]", "C:\\data\\face.dat");
    Log_Write(log, 1, false, "%s", "100%s done");
    Log_Write(log, 2, false, "green");
    Log_Write(log, 3, false, "blue");
    Log_Write(log, 4, false, "plain");
    // Levels outside 0 to 3, here 4 and -1, get no colour prefix but still end with \cf0\f1\par.
    Log_Write(log, -1, false, "plain too");
    // A null file or a null format writes nothing, so neither call adds a record.
    Log_Write(nullptr, 0, true, "nothing");
    Log_Write(log, 0, true, nullptr);
    std::fclose(log);

    EXPECT_EQ(Read(path), kHeader +
                              R"( \cf1\f0A::B() :: [C:/data/face.dat]\cf0\f1\par)"
                              R"( \cf2\f0100%s done\cf0\f1\par)"
                              R"( \cf3\f0green\cf0\f1\par)"
                              R"( \cf4\f0blue\cf0\f1\par)"
                              R"(plain\cf0\f1\par)"
                              R"(plain too\cf0\f1\par)");
}

TEST_F(LogFile, StampAndAppend) {
    FILE* log = Log_Open(path.c_str(), true);
    ASSERT_NE(log, nullptr);
    Log_Write(log, 0, true, "CKestruneWindow::GL_Cleanup()");
    std::fclose(log);

    // Opening with false appends, so the text must still begin with exactly one header followed by
    // both records.
    log = Log_Open(path.c_str(), false);
    ASSERT_NE(log, nullptr);
    Log_Write(log, 1, true, "second");
    std::fclose(log);

    const std::string text = Read(path);
    ASSERT_EQ(text.rfind(kHeader, 0), 0u);
    const std::regex records(
        R"( \\cf1\\f0\[[A-Z][a-z]{2}-\d\d\]\[\d\d:\d\d:\d\d\] CKestruneWindow::GL_Cleanup\(\)\\cf0\\f1\\par)"
        R"( \\cf2\\f0\[[A-Z][a-z]{2}-\d\d\]\[\d\d:\d\d:\d\d\] second\\cf0\\f1\\par)");
    EXPECT_TRUE(std::regex_match(text.substr(kHeader.size()), records)) << text;
}

TEST_F(LogFile, LongMessageIsCutAt1023Bytes) {
    FILE* log = Log_Open(path.c_str(), true);
    ASSERT_NE(log, nullptr);
    const std::string long_text(5000, 'x');
    Log_Write(log, 0, false, "%s", long_text.c_str());
    std::fclose(log);
    EXPECT_EQ(Read(path), kHeader + " \\cf1\\f0" + std::string(1023, 'x') + "\\cf0\\f1\\par");
}

TEST(Log, NoPathOpensNothing) {
    EXPECT_EQ(Log_Open(nullptr, true), nullptr);
    EXPECT_EQ(Log_Open("/nonexistent-folder/zerbavin.rtf", true), nullptr);
}
