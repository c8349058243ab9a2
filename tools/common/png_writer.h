// Writes 8-bit RGBA PNG files byte-for-byte reproducibly: fixed filter choice,
// fixed zlib level, no timestamps or other ancillary chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows from the top, 4 bytes per pixel

    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Returns false (and leaves a message in `error`) when the file cannot be written.
// `level` is zlib's: the shipped assets take the smallest files (9); a tool
// the user waits for may trade size for time.
bool Png_Write(const std::string& path, const RgbaImage& image, std::string& error, int level = 9);
