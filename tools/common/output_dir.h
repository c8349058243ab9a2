// Command-line handling shared by the generators: one argument, the data
// directory, under which models/ and textures/ are created as needed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

inline bool Output_Dirs_Prepare(int argc, char** argv, std::string& root) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DATA_DIR\n", argc > 0 ? argv[0] : "generator");
        return false;
    }
    root = argv[1];
    for (const char* sub : {"models", "textures"}) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(root) / sub, ec);
        if (ec) {
            std::fprintf(stderr, "cannot create %s/%s: %s\n", root.c_str(), sub,
                         ec.message().c_str());
            return false;
        }
    }
    return true;
}
