// Image naming and conversion: every image goes through the platform's
// decoder (SDL2_image), so anything it reads becomes a plain RGBA PNG.
#include "tools/import/texture_write.h"

#include <cstdio>
#include <set>

#include "platform/platform.h"
#include "tools/common/model_writer.h"
#include "tools/common/png_writer.h"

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
    PlatformImage decoded;
    Image_Decode(decoded_path.c_str(), decoded);
    if (!image.bytes.empty()) {
        std::remove(scratch.c_str());
    }
    if (decoded.width <= 0 || decoded.height <= 0) {
        error = image.source + ": cannot read the image";
        return false;
    }
    // Decoded: blue, green, red, alpha from the bottom row; PNG rows run from the top.
    RgbaImage rgba(decoded.width, decoded.height);
    for (int y = 0; y < decoded.height; ++y) {
        const uint8_t* row = &decoded.pixels[static_cast<size_t>(decoded.height - 1 - y) *
                                             static_cast<size_t>(decoded.width) * 4];
        for (int x = 0; x < decoded.width; ++x) {
            const uint8_t* bgra = row + static_cast<size_t>(x) * 4;
            uint8_t* out = rgba.at(x, y);
            out[0] = bgra[2];
            out[1] = bgra[1];
            out[2] = bgra[0];
            out[3] = bgra[3];
        }
    }
    return Png_Write(output, rgba, error);
}
