// Start-up loading of the font, the face and the two eyes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/globals.h"

namespace {

constexpr char kGlyphList[] = "data/textures/font_list.txt";
constexpr char kFontImage[] = "data/textures/font.png";
constexpr char kFaceModel[] = "data/models/face.dat";

// The box text is the same for every asset; standard error says which one and why.
[[noreturn]] void Resources_Fail(const char* path, const std::string& reason) {
    std::fprintf(stderr, "zerbavin: %s: %s\n", path, reason.c_str());
    Message_Box("Could not initialize game resources.", "Zerbavin", MB_OK_ | MB_ICONHAND_);
    std::exit(1);
}

}  // namespace

void Resources_Load() {
    if (!g_window.Font_List_Load(kGlyphList)) {
        Resources_Fail(kGlyphList, g_window.load_failure);
    }
    if (g_window.Texture_Load(kFontImage, 0) == -1) {
        Resources_Fail(kFontImage, g_window.load_failure);
    }
    if (!g_face.File_Load(kFaceModel)) {
        Resources_Fail(kFaceModel, g_face.load_failure);
    }

    // A missing eye is not fatal: the empty model only moves its pivot.
    g_eye_left.File_Load("data/models/eye.dat");
    g_eye_left.Model_Move(Vector3(-2.6f, 2.5f, 6.0f), true);
    g_eye_left.Model_Rotate_Y(170.0f);

    g_eye_right.File_Load("data/models/eye.dat");
    g_eye_right.Model_Move(Vector3(2.6f, 2.5f, 6.0f), true);
    g_eye_right.Model_Rotate_Y(190.0f);
}
