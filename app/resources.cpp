// Start-up loading of the font, the face and the two eyes.
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "app/resource_notice.h"

namespace {

constexpr char kGlyphList[] = "data/textures/font_list.txt";
constexpr char kFontImage[] = "data/textures/font.png";
constexpr char kFaceModel[] = "data/models/face.dat";
constexpr char kEyeModel[] = "data/models/eye.dat";

// The box text is the same for every asset; standard error says which one and why.
[[noreturn]] void Resources_Fail(const char* path, const std::string& reason) {
    Resource_Notice(path, reason, "");
    Message_Box("Could not initialize game resources.", "Zerbavin", MB_OK_ | MB_ICONHAND_);
    std::exit(1);
}

bool Glyphs_Any(const CKestruneWindow& window) {
    for (const GlyphRect& glyph : window.glyphs) {
        if (glyph.left != 0.0f || glyph.right != 0.0f || glyph.bottom != 0.0f ||
            glyph.top != 0.0f) {
            return true;
        }
    }
    return false;
}

// Images of a loaded model drawn plain instead; `what` names the model's part.
void Texture_Failures_Report(const CKestruneModel& model, const std::string& what) {
    for (const TextureFailure& failure : model.texture_failures) {
        Resource_Notice(failure.path, failure.reason, what + " drawn without this image");
    }
}

// The eyes come from one file loaded twice: one line for both when both fail alike.
void Eyes_Report(bool left_loaded, bool right_loaded) {
    if (!left_loaded && !right_loaded && g_eye_left.load_failure == g_eye_right.load_failure) {
        Resource_Notice(kEyeModel, g_eye_left.load_failure, "the eyes are not drawn");
        return;
    }
    if (!left_loaded) {
        Resource_Notice(kEyeModel, g_eye_left.load_failure, "the left eye is not drawn");
    }
    if (!right_loaded) {
        Resource_Notice(kEyeModel, g_eye_right.load_failure, "the right eye is not drawn");
    }
    if (left_loaded && right_loaded && g_eye_left.triangle_count == 0) {
        Resource_Notice(kEyeModel, "no triangles in it", "the eyes are not drawn");
    }
}

}  // namespace

void Resources_Load() {
    if (!g_window.Font_List_Load(kGlyphList)) {
        Resources_Fail(kGlyphList, g_window.load_failure);
    }
    if (!g_window.glyph_list_problem.empty()) {
        Resource_Notice(kGlyphList, g_window.glyph_list_problem,
                        Glyphs_Any(g_window) ? "characters it does not list are drawn blank"
                                             : "the captions are not drawn");
    }
    if (g_window.Texture_Load(kFontImage, 0) == -1) {
        Resources_Fail(kFontImage, g_window.load_failure);
    }
    if (!g_face.File_Load(kFaceModel)) {
        Resources_Fail(kFaceModel, g_face.load_failure);
    }
    if (g_face.triangle_count == 0) {
        Resource_Notice(kFaceModel, "no triangles in it", "the face is not drawn");
    }
    Texture_Failures_Report(g_face, "the face is");

    // A missing eye is not fatal: the empty model only moves its pivot.
    const bool left_loaded = g_eye_left.File_Load(kEyeModel);
    g_eye_left.Model_Move(Vector3(-2.6f, 2.5f, 6.0f), true);
    g_eye_left.Model_Rotate_Y(170.0f);
    Texture_Failures_Report(g_eye_left, "the eyes are");

    const bool right_loaded = g_eye_right.File_Load(kEyeModel);
    g_eye_right.Model_Move(Vector3(2.6f, 2.5f, 6.0f), true);
    g_eye_right.Model_Rotate_Y(190.0f);
    Texture_Failures_Report(g_eye_right, "the eyes are");
    Eyes_Report(left_loaded, right_loaded);
}
