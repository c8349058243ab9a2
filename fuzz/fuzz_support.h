// Shared by the harnesses: a private scratch folder to work in, whole-file
// reads and writes, and checks that end the run as a crash libFuzzer records.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

namespace fuzz {

inline std::filesystem::path& Scratch_Path() {
    static std::filesystem::path path;
    return path;
}

inline void Scratch_Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(Scratch_Path(), ignored);
}

// Every file the engine writes (extractions, temporary copies) lands in a
// fresh folder of our own, removed again when the run ends normally.
inline void Scratch_Enter(const char* harness) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(harness) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    Scratch_Path() = pattern;
    std::filesystem::current_path(pattern);
    std::atexit(Scratch_Remove);
}

inline void File_Put(const char* path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    FUZZ_CHECK(std::fclose(file) == 0);
}

inline bool File_Get(const std::filesystem::path& path, std::string& content) {
    content.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        content.append(block, got);
    }
    std::fclose(file);
    return true;
}

inline bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace fuzz
