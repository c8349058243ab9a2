// Shared fixture for the asset tests: each test runs in its own scratch folder
// with a fresh window object (logging to "log.rtf"), the scripted backend
// reset, a fake image decoder, and GL calls recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/window/window.h"
#include "tests/assets/files_under.h"

struct LogRecord {
    int colour = -1;
    std::string message;
};

class AssetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Records of the window's log so far (colour code and message, stamp removed).
    std::vector<LogRecord> Log_Records() const;
    std::vector<std::string> Log_Messages() const;

    std::unique_ptr<CKestruneWindow> window;
    std::vector<std::string> decoded_paths;  // every path the fake decoder was given

private:
    std::string previous_directory;
    std::string scratch_directory;
};

// Names parameterised cases by their `label` member.
struct Case_Label {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& case_info) const {
        return case_info.param.label;
    }
};

// Files and folders.
void File_Write(const std::string& path, const std::string& content);
std::string File_Read(const std::string& path);
bool Path_Exists(const std::string& path);

// An image the fake decoder reads back as width x height.
std::string Image_Content(int width, int height);

// Packs the files into an archive with the pak tool's writer; entry names are
// the paths as given.
bool Archive_Create(const std::string& archive, const std::vector<std::string>& files);

// Builds archive bytes by hand, for layouts the pak tool will not write.
struct RawEntry {
    std::string name;  // up to 32 bytes; 32 leaves it unterminated
    uint32_t size = 0;
    uint32_t offset = 0;
};
std::string Archive_Bytes(const std::vector<RawEntry>& entries, const std::string& data,
                          uint32_t entry_count);
std::string Archive_Bytes(const std::vector<RawEntry>& entries, const std::string& data);
// Shifts plain bytes into their stored form.
std::string Archive_Shift(const std::string& plain);

// Points the system's temporary folder at `folder` while it lives.
class TemporaryFolderScope {
public:
    explicit TemporaryFolderScope(const std::string& folder) {
#ifdef _WIN32
        for (const char* name : {"TMP", "TEMP"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value != nullptr ? value : "");
            _putenv_s(name, folder.c_str());
        }
#else
        const char* value = std::getenv("TMPDIR");
        saved.emplace_back("TMPDIR", value != nullptr ? value : "");
        setenv("TMPDIR", folder.c_str(), 1);
#endif
    }
    ~TemporaryFolderScope() {
        for (const auto& [name, value] : saved) {
#ifdef _WIN32
            _putenv_s(name.c_str(), value.c_str());
#else
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
#endif
        }
    }
    TemporaryFolderScope(const TemporaryFolderScope&) = delete;
    TemporaryFolderScope& operator=(const TemporaryFolderScope&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> saved;
};
