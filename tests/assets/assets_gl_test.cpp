// Assets on the real backend: images decoded and uploaded, a textured model
// and overlay text drawn into a real window, checked by reading pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/model.h"
#include "engine/window/window.h"
#include "platform/gl.h"
#include "tests/assets/files_under.h"
#include "tools/pak/pak_create.h"

namespace {

namespace fs = std::filesystem;

// One byte per channel. Pixel_Read fills it from an RGBA read and drops alpha, so every comparison
// ignores alpha.
struct Rgb {
    uint8_t r, g, b;
};

// A 24-bit bottom-up BMP; `pixel(x, y)` counts y from the image's top.
void Bmp_Write(const std::string& path, int width, int height,
               const std::function<Rgb(int, int)>& pixel) {
    // Each BMP row is padded to a multiple of four bytes: width 2 gives 6 bytes rounded up to 8,
    // while width 4 gives exactly 12.
    const int row_bytes = (width * 3 + 3) / 4 * 4;
    const uint32_t data_size = static_cast<uint32_t>(row_bytes * height);
    std::vector<uint8_t> bytes;
    // BMP header fields are little-endian, so the low byte goes first.
    auto put16 = [&bytes](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&put16](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    bytes.push_back('B');
    bytes.push_back('M');
    // The header is 54 bytes (a 14-byte file header plus a 40-byte info header). The file size is
    // therefore 54 plus the pixel data, and the pixels start at offset 54.
    put32(54 + data_size);
    put32(0);
    put32(54);
    put32(40);
    // A positive height marks the rows as stored bottom-up, which is why the loop below writes the
    // last image row first.
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(data_size);
    // Horizontal and vertical resolution in pixels per metre, followed by zero palette entries and
    // zero important colours.
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, row);
            // 24-bit BMP pixels are stored blue, green, red.
            bytes.insert(bytes.end(), {c.b, c.g, c.r});
        }
        // Pads the row with zeros up to row_bytes; for width 2 that adds 2 bytes.
        bytes.resize(bytes.size() + static_cast<size_t>(row_bytes - width * 3), 0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One window serves the whole suite. Tests share its GL context and the scratch folder, so files
// written by one test stay for later ones.
class AssetsGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home = fs::current_path();
        // Clears leftovers of an earlier run, then works inside scratch_gl so the relative
        // "data/..." paths resolve there.
        fs::remove_all("scratch_gl");
        fs::create_directories("scratch_gl/data/textures");
        fs::create_directories("scratch_gl/data/models");
        fs::current_path("scratch_gl");
        window = std::make_unique<CKestruneWindow>(10.0f, 125.0f, nullptr);
        // The 640 by 480 size fixes the pixel coordinates the tests check, with the centre at 320,
        // 240. The result is stored rather than asserted, because a failure here could not be
        // reported against any one test.
        created = window->GL_Create_Window("Zerbavin test", 640, 480, 16, false, false, true, true);
    }
    // The window is released before leaving the folder. Removal takes an error_code so a leftover
    // handle cannot make teardown throw.
    static void TearDownTestSuite() {
        window.reset();
        fs::current_path(home);
        std::error_code ignored;
        fs::remove_all("scratch_gl", ignored);
    }
    void SetUp() override { ASSERT_TRUE(created) << "no window could be made on this display"; }

    static Rgb Pixel_Read(int x, int y) {
        // Waits for queued drawing to finish so the read sees the completed frame. glReadPixels
        // counts y from the window's bottom row.
        glFinish();
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    // Channels are compared one at a time so a failure names the channel and the position.
    static void Expect_Pixel(int x, int y, Rgb expected) {
        const Rgb got = Pixel_Read(x, y);
        EXPECT_EQ(got.r, expected.r) << "at " << x << "," << y;
        EXPECT_EQ(got.g, expected.g) << "at " << x << "," << y;
        EXPECT_EQ(got.b, expected.b) << "at " << x << "," << y;
    }

    static fs::path home;
    static std::unique_ptr<CKestruneWindow> window;
    static bool created;
};

fs::path AssetsGl::home;
std::unique_ptr<CKestruneWindow> AssetsGl::window;
bool AssetsGl::created = false;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
// Red plus green: the colour passed to Font_Print below, which the test expects on the white
// glyph.
constexpr Rgb kYellow{255, 255, 0};

TEST_F(AssetsGl, ImageIsUploadedBottomRowFirst) {
    // Top row red, green; bottom row blue, white.
    Bmp_Write("data/textures/corners.bmp", 2, 2, [](int x, int y) {
        return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite);
    });
    // The test treats a negative slot as failure. Texture_Get_Data gives the slot's GL texture
    // name.
    const int32_t slot = window->Texture_Load("data/textures/corners.bmp", -1);
    ASSERT_GE(slot, 0);
    glBindTexture(GL_TEXTURE_2D, window->Texture_Get_Data(slot));
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    // A width of 2 shows the image was uploaded without resizing.
    EXPECT_EQ(width, 2);
    uint8_t texels[16] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // glGetTexImage returns texture row 0 first, and that row holds the image's bottom row (blue,
    // white). The top row (red, green) follows, each texel RGBA with alpha 255.
    const std::vector<uint8_t> expected = {0,   0,   255, 255, 255, 255, 255, 255,
                                           255, 0,   0,   255, 0,   255, 0,   255};
    EXPECT_EQ(std::vector<uint8_t>(texels, texels + 16), expected);
}

TEST_F(AssetsGl, TexturedModelFromTheArchiveCoversTheCentre) {
    Bmp_Write("data/textures/green.bmp", 4, 4, [](int, int) { return kGreen; });
    std::ofstream("data/models/quad.dat")
        << "0.5\n1 4 2\ndata/textures/green.bmp\n"
           "0 -5 -5 -20\n1 5 -5 -20\n2 5 5 -20\n3 -5 5 -20\n"
           "0 0 0 0 1 2 0 0 1 0 1 1\n1 0 0 0 2 3 0 0 1 1 0 1\n";
    std::string error;
    // Both files go into archives and the loose copies are deleted, so the model and its texture
    // can only come from the two .pak files.
    ASSERT_TRUE(Pak_Create("data/models.pak", {"data/models/quad.dat"}, error)) << error;
    ASSERT_TRUE(Pak_Create("data/textures.pak", {"data/textures/green.bmp"}, error)) << error;
    fs::remove("data/models/quad.dat");
    fs::remove("data/textures/green.bmp");
    const std::vector<std::string> before = Files_Under(".");

    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("data/models/quad.dat"));
    // An unchanged file list shows that loading from the archives wrote nothing to disk.
    EXPECT_EQ(Files_Under("."), before);
    ASSERT_EQ(model.triangle_count, 2);
    ASSERT_GE(model.triangles[0].texture, 0);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // The identity modelview keeps the quad at z = -20 straight ahead, so it covers the window
    // centre.
    glLoadIdentity();
    model.Model_Draw(-1, -1, true);
    Expect_Pixel(320, 240, kGreen);
    Expect_Pixel(5, 5, kBlack);
    // The quad spans 5 / (20 tan 22.5 deg) of the half-height: rows 240 +- 144.
    Expect_Pixel(320, 240 + 135, kGreen);
    Expect_Pixel(320, 240 + 155, kBlack);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// An image that does not load must not leave its triangles to whatever texture
// is bound (the font, in the program): they draw white, their vertex colour.
TEST_F(AssetsGl, ModelWhoseImageIsMissingDrawsPlainWhite) {
    Bmp_Write("data/textures/red.bmp", 4, 4, [](int, int) { return kRed; });
    // The red texture is bound both in GL and as the window's current slot, standing in for
    // whatever a real frame leaves bound. If the model's triangles used it, these pixels would
    // read red instead of white.
    const int32_t red = window->Texture_Load("data/textures/red.bmp", -1);
    ASSERT_GE(red, 0);
    std::ofstream("data/models/plain.dat")
        << "0.5\n1 4 2\ndata/textures/nowhere.bmp\n"
           "0 -5 -5 -20\n1 5 -5 -20\n2 5 5 -20\n3 -5 5 -20\n"
           "0 0 0 0 1 2 0 0 1 0 1 1\n1 0 0 0 2 3 0 0 1 1 0 1\n";
    CKestruneModel model;
    ASSERT_TRUE(model.File_Load("data/models/plain.dat"));
    // The one failure is the missing nowhere.bmp; the model still loads.
    ASSERT_EQ(model.texture_failures.size(), 1u);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, window->Texture_Get_Data(red));
    window->Texture_Set_Current(red);
    model.Model_Draw(-1, -1, true);
    Expect_Pixel(320, 240, kWhite);
    Expect_Pixel(320, 240 + 135, kWhite);
    Expect_Pixel(5, 5, kBlack);
}

TEST_F(AssetsGl, OverlayTextLandsWhereTheArithmeticSays) {
    // An all-white 256 by 256 font image, with a list giving glyph 65 the whole image: left 0,
    // right 255, bottom 255, top 0.
    Bmp_Write("data/textures/font.bmp", 256, 256, [](int, int) { return kWhite; });
    std::ofstream("data/textures/font_list.txt") << "65 0 255 255 0\n";
    ASSERT_TRUE(window->Font_List_Load("data/textures/font_list.txt"));
    const int32_t slot = window->Texture_Load("data/textures/font.bmp", -1);
    ASSERT_GE(slot, 0);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // At the overlay's depth of 120, the half-width of a 45-degree view is 120 tan 22.5 deg =
    // 49.706 about the point 50. That gives the 0.294..99.706 square in the comment below.
    window->Overlay_Begin(slot);
    // Size 5, colour 1, 1, 0, centred and not right-aligned, placed at the square's centre 50, 50.
    window->Font_Print(50, 50, 5, 1, 1, 0, 1, 0, "A");
    window->Overlay_End();
    // One glyph of the whole image: 37.5 wide, 50 high; centred with its gap,
    // x runs 31.025..68.525 and y 25..75 of the 0.294..99.706 square.
    Expect_Pixel(320, 240, kYellow);
    // The square is stretched over 640 by 480. x = 31.025 maps to (31.025 - 0.294) / 99.412 * 640,
    // about 198, and 68.525 maps to about 439. In y, 25 and 75 map to about 119 and 361.
    Expect_Pixel(190, 240, kBlack);
    Expect_Pixel(205, 240, kYellow);
    Expect_Pixel(434, 240, kYellow);
    Expect_Pixel(445, 240, kBlack);
    Expect_Pixel(320, 112, kBlack);
    Expect_Pixel(320, 127, kYellow);
    Expect_Pixel(320, 355, kYellow);
    Expect_Pixel(320, 368, kBlack);
    // Overlay_End must restore depth testing and leave blending off.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace
