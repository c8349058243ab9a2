// Start-up loading of the font, the face and the two eyes.
#include <cstdlib>

#include "app/globals.h"

void Resources_Load() {
    if (!g_window.Font_List_Load("data/textures/font_list.txt") ||
        g_window.Texture_Load("data/textures/font.png", 0) == -1 ||
        !g_face.File_Load("data/models/face.dat")) {
        Message_Box("Could not initialize game resources.", "Zerbavin", MB_OK_ | MB_ICONHAND_);
        std::exit(1);
    }

    // A missing eye is not fatal: the empty model only moves its pivot.
    g_eye_left.File_Load("data/models/eye.dat");
    g_eye_left.Model_Move(Vector3(-2.6f, 2.5f, 6.0f), true);
    g_eye_left.Model_Rotate_Y(170.0f);

    g_eye_right.File_Load("data/models/eye.dat");
    g_eye_right.Model_Move(Vector3(2.6f, 2.5f, 6.0f), true);
    g_eye_right.Model_Rotate_Y(190.0f);
}
