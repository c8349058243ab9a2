/*
 * Loads photos and shipped PNGs into RGBA pixels with stb_image, always decoding from memory.
 * Decode reads the whole file and rejects empty files, files over 1 GB and images over 120 million
 * pixels before the full decode, and always asks for four channels. Photo_Read also shrinks a
 * photo whose longest side exceeds kPhotoMaxSide by area averaging, and reports the factor between
 * the original and the shrunk pixels. Png_Read is Decode alone.
 */
#include "tools/photo/photo_read.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Appends the file to `bytes` in 64 KiB chunks; ferror then tells a read error apart from the end
// of the file.
bool File_Bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        why = path + ": cannot read (" + std::strerror(errno) + ")";
        return false;
    }
    uint8_t chunk[1 << 16];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    if (std::ferror(file.get())) {
        why = path + ": cannot read (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

bool Decode(const std::string& path, RgbaPixels& image, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!File_Bytes(path, bytes, why)) return false;
    // The 1 GB bound keeps the size within the int that stb_image takes.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(1) << 30) {
        why = path + ": not an image (" + (bytes.empty() ? "empty file" : "over 1 GB") + ")";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    const int size = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        why = path + ": not an image (" + stbi_failure_reason() + ")";
        return false;
    }
    // The size comes from the header alone, so a huge image is refused before its pixels are
    // allocated; the product is taken in double so it cannot overflow an int.
    if (static_cast<double>(width) * height > 120e6) {
        why = path + ": the photo is too large to read (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    // Asking for four channels gives RGBA whatever the source holds; `channels` still reports the
    // file's own count.
    const std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4));
    if (!pixels) {
        why = path + ": cannot decode the image (" + stbi_failure_reason() + ")";
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
    return true;
}

// Area-averaging resample to `width` x `height` (both no larger than the source).
RgbaPixels Shrink(const RgbaPixels& source, int width, int height) {
    RgbaPixels out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height * 4, 255);
    const double sx = static_cast<double>(source.width) / width, sy = static_cast<double>(source.height) / height;
    std::vector<double> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        const double top = y * sy, bottom = (y + 1) * sy;
        // The min with source.height keeps a rounded-up bottom edge from reading past the last
        // row.
        for (int in_y = static_cast<int>(top); in_y < std::min(source.height, static_cast<int>(std::ceil(bottom))); ++in_y) {
            const double wy = std::min(bottom, in_y + 1.0) - std::max(top, static_cast<double>(in_y));
            const uint8_t* line = &source.pixels[static_cast<size_t>(in_y) * source.width * 4];
            for (int x = 0; x < width; ++x) {
                const double left = x * sx, right = (x + 1) * sx;
                double* sum = &row[static_cast<size_t>(x) * 3];
                for (int in_x = static_cast<int>(left); in_x < std::min(source.width, static_cast<int>(std::ceil(right))); ++in_x) {
                    const double w = wy * (std::min(right, in_x + 1.0) - std::max(left, static_cast<double>(in_x)));
                    for (int c = 0; c < 3; ++c) sum[c] += w * line[in_x * 4 + c];
                }
            }
        }
        // A full footprint's weights sum to sx * sy, so dividing by it gives the mean.
        const double area = sx * sy;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                out.pixels[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(std::clamp(row[static_cast<size_t>(x) * 3 + c] / area, 0.0, 255.0)));
    }
    return out;
}

}  // namespace

bool Photo_Read(const std::string& path, RgbaPixels& image, double& scale, std::string& why) {
    RgbaPixels full;
    if (!Decode(path, full, why)) return false;
    scale = 1.0;
    const int longest = std::max(full.width, full.height);
    // A photo within the limit is kept as is, with scale 1.
    if (longest <= kPhotoMaxSide) {
        image = std::move(full);
        return true;
    }
    // The shrunk size rounds longest / kPhotoMaxSide; scale is then recomputed from the rounded
    // width, so width * scale gives back the original width exactly. Example: 5000 wide shrunk to
    // 2000 gives 2.5.
    scale = static_cast<double>(longest) / kPhotoMaxSide;
    const int width = std::max(1, static_cast<int>(std::lround(full.width / scale)));
    const int height = std::max(1, static_cast<int>(std::lround(full.height / scale)));
    image = Shrink(full, width, height);
    scale = static_cast<double>(full.width) / width;
    return true;
}

bool Png_Read(const std::string& path, RgbaPixels& image, std::string& why) { return Decode(path, image, why); }
