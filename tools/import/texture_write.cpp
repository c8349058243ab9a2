// Image naming and conversion: every image is decoded (PNG and JPEG row by
// row, anything else by the platform's decoder, SDL2_image) and fitted to the
// largest texture side, so anything readable becomes a plain RGBA PNG.
#include "tools/import/texture_write.h"

#include <cstdio>
#include <set>

#include "tools/common/model_writer.h"
#include "tools/common/png_writer.h"
#include "tools/import/image_read.h"

namespace {

constexpr char kFolder[] = "data/textures/";
constexpr size_t kNameBytes = 31;  // an archive entry name's limit
// 31 bytes less the folder and ".png"; room is kept for a "_N" suffix.
constexpr size_t kStemBytes = kNameBytes - (sizeof kFolder - 1) - 4;

std::string Stem_Clean(const std::string& hint) {
    std::string stem;
    for (char c : hint) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        stem += plain ? c : '_';
    }
    return stem.empty() ? std::string("texture") : stem;
}

}  // namespace

std::vector<std::string> Texture_Names(const std::vector<HeadImage>& images) {
    // The shipped eye and font images sit beside the imported ones.
    std::set<std::string> taken = {"eye", "font"};
    std::vector<std::string> names;
    for (const HeadImage& image : images) {
        const std::string stem = Stem_Clean(image.name_hint).substr(0, kStemBytes);
        std::string chosen = stem;
        for (int n = 2; taken.count(chosen) != 0; ++n) {
            const std::string suffix = "_" + std::to_string(n);
            chosen = stem.substr(0, kStemBytes - suffix.size()) + suffix;
        }
        taken.insert(chosen);
        names.push_back(kFolder + chosen + ".png");
    }
    return names;
}

bool Texture_Write(const HeadImage& image, const std::string& scratch, const std::string& output,
                   std::string& error) {
    std::string decoded_path = image.source;
    if (!image.bytes.empty()) {
        decoded_path = scratch;
        const std::string bytes(image.bytes.begin(), image.bytes.end());
        if (!Text_Write(scratch, bytes, error)) {
            return false;
        }
    }
    RgbaImage rgba(0, 0);
    int width = 0, height = 0;
    const bool read =
        Image_Read_Fitted(decoded_path, image.source, kTextureSideMax, rgba, width, height, error);
    if (!image.bytes.empty()) {
        std::remove(scratch.c_str());
    }
    if (!read) {
        return false;
    }
    if (rgba.width != width || rgba.height != height) {
        std::fprintf(stderr, "%s: %d x %d scaled down to %d x %d (textures are at most %d on a side)\n",
                     image.source.c_str(), width, height, rgba.width, rgba.height, kTextureSideMax);
    }
    return Png_Write(output, rgba, error);
}
