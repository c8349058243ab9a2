/*
 * Provides the base fixture and helpers for the asset tests. Each test runs in its own scratch
 * folder, with a fake image decoder that accepts only small "IMG width height" text files and a
 * window that logs to log.rtf there. Log_Records splits that RTF log back into colour-tagged
 * messages. Other helpers read and write whole files, build archives with Pak_Create, and assemble
 * raw archive bytes by hand, with every byte past the header shifted by kPakKey. TearDown has to
 * run to restore the working folder that SetUp changed.
 */
#include "tests/assets/asset_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/pak.h"
#include "platform/fake/fake_platform.h"
#include "tools/pak/pak_create.h"

namespace fs = std::filesystem;

void AssetTest::SetUp() {
    Fake_Reset();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised test names contain '/', which would otherwise turn the folder name into nested
    // folders.
    std::replace(name.begin(), name.end(), '/', '_');
    previous_directory = fs::current_path().string();
    scratch_directory = (fs::current_path() / "scratch" / name).string();
    fs::remove_all(scratch_directory);
    fs::create_directories(scratch_directory);
    fs::current_path(scratch_directory);

    // Records each path it is asked to decode. "IMG 16 8" yields a 16x8 image of 16 * 8 * 4 = 512
    // bytes, all 0x80; any other content leaves image untouched.
    Fake().decoder = [this](const char* path, PlatformImage& image) {
        decoded_paths.emplace_back(path);
        int width = 0;
        int height = 0;
        std::istringstream content(File_Read(path));
        std::string tag;
        if (content >> tag >> width >> height && tag == "IMG" && width > 0 && height > 0) {
            image.width = width;
            image.height = height;
            image.pixels.assign(static_cast<size_t>(width * height * 4), 0x80);
        }
    };
    // The window is created after the folder change, so log.rtf is written inside the scratch
    // folder.
    window = std::make_unique<CKestruneWindow>(10.0f, 125.0f, "log.rtf");
}

void AssetTest::TearDown() {
    // The window is destroyed before the folder is left and removed, and the error code stops a
    // failed removal from throwing out of TearDown.
    window.reset();
    fs::current_path(previous_directory);
    std::error_code ignored;
    fs::remove_all(scratch_directory, ignored);
}

std::vector<LogRecord> AssetTest::Log_Records() const {
    const std::string text = File_Read("log.rtf");
    const std::string ending = "\\cf0\\f1\\par";
    std::vector<LogRecord> records;
    size_t start = text.find("\\fs20");
    // Records begin right after the five characters of "\fs20", or at 0 when that marker is
    // missing; text after the last record ending is ignored.
    start = start == std::string::npos ? 0 : start + 5;
    for (size_t end = text.find(ending, start); end != std::string::npos;
         end = text.find(ending, start)) {
        std::string record = text.substr(start, end - start);
        start = end + ending.size();
        LogRecord parsed;
        // A " \cf1\f0" prefix maps to colour 0 and " \cf2\f0" to colour 1; any other prefix keeps
        // LogRecord's default colour.
        if (record.rfind(" \\cf1\\f0", 0) == 0) {
            parsed.colour = 0;
        } else if (record.rfind(" \\cf2\\f0", 0) == 0) {
            parsed.colour = 1;
        }
        // Prefix (8 bytes) and the "[Mon-dd][hh:mm:ss] " stamp (19 bytes).
        parsed.message = record.size() >= 27 ? record.substr(27) : record;
        records.push_back(parsed);
    }
    return records;
}

std::vector<std::string> AssetTest::Log_Messages() const {
    std::vector<std::string> messages;
    for (const LogRecord& record : Log_Records()) {
        messages.push_back(record.message);
    }
    return messages;
}

void File_Write(const std::string& path, const std::string& content) {
    // Truncation makes the file hold exactly content, even if a longer file was there before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string File_Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool Path_Exists(const std::string& path) { return fs::exists(path); }

std::string Image_Content(int width, int height) {
    return "IMG " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

bool Archive_Create(const std::string& archive, const std::vector<std::string>& files) {
    std::string error;
    // A failed creation fails the calling test, with Pak_Create's error text attached.
    const bool created = Pak_Create(archive, files, error);
    EXPECT_TRUE(created) << error;
    return created;
}

namespace {

// Writes value least significant byte first: 0x01020304 is stored as 04 03 02 01.
void Put_U32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

std::string Archive_Shift(const std::string& plain) {
    std::string stored = plain;
    for (char& c : stored) {
        // Adds kPakKey to each byte, wrapping modulo 256.
        c = static_cast<char>(static_cast<uint8_t>(static_cast<uint8_t>(c) + kPakKey));
    }
    return stored;
}

std::string Archive_Bytes(const std::vector<RawEntry>& entries, const std::string& data,
                          uint32_t entry_count) {
    // The header is 12 filler bytes, the entry count, then 12 more filler bytes, 28 bytes in all
    // and never shifted. Each entry is its name cut or zero-padded to kPakNameSize, followed by
    // size, offset and link, shifted as a whole; the shifted data follows the entries. The count
    // is separate from entries.size(), so a test can declare more or fewer entries than it writes.
    std::string bytes(12, '\x07');  // uninterpreted header bytes may hold anything
    Put_U32(bytes, entry_count);
    bytes.append(12, '\x09');
    for (const RawEntry& entry : entries) {
        std::string plain = entry.name.substr(0, kPakNameSize);
        plain.resize(kPakNameSize, '\0');
        Put_U32(plain, entry.size);
        Put_U32(plain, entry.offset);
        Put_U32(plain, 0xDEADBEEF);  // the link field is read and discarded
        bytes += Archive_Shift(plain);
    }
    return bytes + Archive_Shift(data);
}

// The usual case, where the stored count matches the entries written.
std::string Archive_Bytes(const std::vector<RawEntry>& entries, const std::string& data) {
    return Archive_Bytes(entries, data, static_cast<uint32_t>(entries.size()));
}
