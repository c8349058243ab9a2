// Rasterises the monospace UI font into a 256x256 atlas: white glyphs whose
// alpha is the coverage, one equal-sized cell per printable ASCII character,
// and a list of each cell's pixel rectangle (inclusive, rows from the top).
// Every cell is exactly one advance wide and one line high, so text laid out
// from the rectangles keeps the font's own spacing and sits on one baseline.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>
#include <string>

#include "tools/common/model_writer.h"
#include "tools/common/output_dir.h"
#include "tools/common/png_writer.h"

namespace {

constexpr int kAtlasSize = 256;
constexpr int kColumns = 16;
constexpr int kPixelHeight = 26;  // gives a 16-pixel advance, so 16 cells fill a row
constexpr int kFirst = 32;
constexpr int kLast = 126;
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct LibraryCloser {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceCloser>;

long Pixels(FT_Pos pos_26_6) { return (pos_26_6 + 32) >> 6; }

bool Build(const std::string& root, std::string& error) {
    FT_Library raw_lib = nullptr;
    if (FT_Init_FreeType(&raw_lib) != 0) {
        error = "FreeType init failed";
        return false;
    }
    const LibraryHandle lib(raw_lib);
    FT_Face raw_face = nullptr;
    if (FT_New_Face(lib.get(), kFontPath, 0, &raw_face) != 0) {
        error = std::string("cannot open ") + kFontPath;
        return false;
    }
    const FaceHandle face(raw_face);
    if (FT_Set_Pixel_Sizes(face.get(), 0, kPixelHeight) != 0) {
        error = "cannot size font";
        return false;
    }
    if (FT_Load_Char(face.get(), 'M', FT_LOAD_DEFAULT) != 0) {
        error = "cannot load glyph metrics";
        return false;
    }
    const int advance = static_cast<int>(Pixels(face->glyph->advance.x));
    const int ascent = static_cast<int>(Pixels(face->size->metrics.ascender));
    const int descent = static_cast<int>(-Pixels(face->size->metrics.descender));
    const int cell_height = ascent + descent;
    const int rows = (kLast - kFirst + kColumns) / kColumns;
    if (advance * kColumns > kAtlasSize || cell_height * rows > kAtlasSize) {
        error = "glyph cells do not fit the atlas";
        return false;
    }

    RgbaImage atlas(kAtlasSize, kAtlasSize);
    // White everywhere so filtering at glyph edges never pulls in a dark fringe.
    for (size_t i = 0; i < atlas.pixels.size(); i += 4) {
        atlas.pixels[i] = atlas.pixels[i + 1] = atlas.pixels[i + 2] = 255;
    }
    std::string list;
    for (int code = kFirst; code <= kLast; ++code) {
        const int index = code - kFirst;
        const int left = (index % kColumns) * advance;
        const int top = (index / kColumns) * cell_height;
        if (FT_Load_Char(face.get(), static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            error = "cannot render character " + std::to_string(code);
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned by = 0; by < bitmap.rows; ++by)
            for (unsigned bx = 0; bx < bitmap.width; ++bx) {
                const int x = left + slot->bitmap_left + static_cast<int>(bx);
                const int y = top + ascent - slot->bitmap_top + static_cast<int>(by);
                if (x < left || x >= left + advance || y < top || y >= top + cell_height) continue;
                atlas.at(x, y)[3] = bitmap.buffer[by * static_cast<unsigned>(bitmap.pitch) + bx];
            }
        list += std::to_string(code) + " " + std::to_string(left) + " " +
                std::to_string(left + advance - 1) + " " + std::to_string(top + cell_height - 1) +
                " " + std::to_string(top) + "\n";
    }
    return Png_Write(root + "/textures/font.png", atlas, error) &&
           Text_Write(root + "/textures/font_list.txt", list, error);
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    if (!Output_Dirs_Prepare(argc, argv, root)) return 2;
    std::string error;
    if (!Build(root, error)) {
        std::fprintf(stderr, "gen_font: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
