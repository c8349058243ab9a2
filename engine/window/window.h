// CKestruneWindow: the engine's window object. It owns the top-level window,
// its OpenGL context, the key-state array, the texture table and the glyph table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/platform.h"

struct TextureSlot {
    std::string file_name;  // the path exactly as the caller spelled it
    uint32_t texture_id = 0;
};

// One glyph's pixel rectangle in the 256x256 font image; rows count from the top.
struct GlyphRect {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

inline constexpr const char kWindowClassName[] = "Kestrune Engine";

class CKestruneWindow {
public:
    CKestruneWindow(float near_distance, float far_distance, const char* log_path);
    ~CKestruneWindow();
    CKestruneWindow(const CKestruneWindow&) = delete;
    CKestruneWindow& operator=(const CKestruneWindow&) = delete;

    // Creation and release.
    bool GL_Create_Window(const char* title, int32_t width, int32_t height, int32_t bits,
                          bool fullscreen, bool resizable, bool centred, bool show_cursor);
    void GL_Cleanup();
    void GL_Init();

    // Messages and projection.
    void Messages_Process();
    void GL_Resize_Scene(int32_t width, int32_t height);
    void GL_Set_Perspective(float fovy_degrees, float aspect);
    PlatformPoint& Cursor_Get_Position(PlatformPoint& point);

    // Texture table.
    int32_t Texture_Load(const char* path, int32_t index);
    bool Texture_Create(const char* path, int32_t slot);
    uint32_t Texture_Get_Data(int32_t slot);
    int32_t Texture_Get_Current() const { return current_texture; }
    void Texture_Set_Current(int32_t slot);
    void Texture_Remove(int32_t slot);
    // The slot for an image that could not be loaded: a 1x1 white texture, so
    // that what names it draws in its vertex colours. One per path; `made`
    // tells whether this call made it.
    int32_t Texture_Stand_In(const char* path, bool& made);

    // Bitmap font and text overlay.
    bool Font_List_Load(const char* path);
    void Overlay_Begin(int32_t slot);
    void Font_Print(float x, float y, float size, float red, float green, float blue,
                    uint8_t centred, uint8_t right_aligned, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 10, 11)))
#endif
        ;
    void Overlay_End();

    DeviceContextHandle device_context = nullptr;
    ModuleHandle instance = nullptr;
    WindowHandle window_handle = nullptr;
    uint8_t keys[256] = {};
    FILE* log_file = nullptr;
    GlyphRect glyphs[128] = {};
    bool active = true;
    PlatformMessage msg;
    bool done = false;
    float far_plane = 0.0f;
    float near_plane = 0.0f;
    int32_t height = 480;
    int32_t width = 640;
    RenderContextHandle render_context = nullptr;
    std::unique_ptr<TextureSlot[]> texture_slots;
    bool fullscreen = true;
    PlatformImageStartupInput gdiplus_input;
    int32_t current_texture = -1;
    int32_t texture_count = 0;
    uintptr_t gdiplus_token = 0;
    // Why the last failed Font_List_Load or Texture_Load failed, for the user.
    std::string load_failure;
    // After a Font_List_Load that read the file: what kept it from giving
    // glyphs ("no glyph in it", where reading stopped); empty when it read whole.
    std::string glyph_list_problem;
};

// The most recently constructed window object; never cleared.
extern CKestruneWindow* g_current_window;

intptr_t Window_Proc(WindowHandle window, uint32_t message, uintptr_t w_param, intptr_t l_param);
