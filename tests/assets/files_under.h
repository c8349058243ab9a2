// Lists what a test left on disk; shared by tests on either backend.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Every regular file below `folder`, relative and sorted, hidden ones included.
inline std::vector<std::string> Files_Under(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), folder).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}
