// Entry point and main loop.
#include <cstdlib>

#include "app/globals.h"

namespace {
constexpr int32_t kVkEscape = 27;
}

void Scene_Reset() {
    // Only rotation x, y and translation z are set; the other camera components keep their values.
    g_camera.rotation.x = 0.0f;
    g_camera.rotation.y = 180.0f;
    g_camera.translation.z = -50.0f;
}

int WinMain(ModuleHandle, ModuleHandle, char*, int32_t) {
#if defined(ZERBAVIN_GLOBALS_AT_ENTRY)
    Globals_Create();
#endif
    Scene_Reset();
    if (!g_window.GL_Create_Window("Zerbavin", 640, 480, 16, false, false, true, true)) {
        std::exit(1);
    }
    Resources_Load();

    while (!g_window.done) {
        g_timer.Timer_Update();
        g_window.Messages_Process();
        // While the window is inactive, input and drawing are skipped, but the timer and messages
        // still run so that done can still be set.
        if (!g_window.active) {
            continue;
        }
        if (g_window.keys[kVkEscape] != 0) {
            g_window.done = true;
            break;
        }
        Controls_Update();
        Mouse_Update();
        Scene_Draw();
        GL_Swap_Buffers(g_window.device_context);
    }
    // The exit code is the w_param of the last message the window stored.
    return static_cast<int>(g_window.msg.w_param);
}
