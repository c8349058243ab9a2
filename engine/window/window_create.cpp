// CKestruneWindow's life: construction, window and context creation, release.
#include <cstdlib>

#include "engine/support/log.h"
#include "engine/window/window.h"
#include "platform/gl.h"

CKestruneWindow* g_current_window = nullptr;

namespace {

constexpr uint32_t kClassStyle = 0x0023;  // CS_HREDRAW | CS_VREDRAW | CS_OWNDC
constexpr uint32_t kIconWinLogo = 32517;
constexpr uint32_t kCursorArrow = 32512;
constexpr uint32_t kPixelFormatFlags = 0x25;  // draw to window, OpenGL, double buffer
constexpr int32_t kTitleBarAllowance = 30;

void Show_Error(const char* text) { Message_Box(text, "Error", MB_OK_ | MB_ICONEXCLAMATION_); }

}  // namespace

// Log_Open's stream is also published in g_log_file so that Log_Write calls anywhere reach it.
// Image_Startup fills gdiplus_token, which the destructor later hands to Image_Shutdown. Setting
// g_current_window last makes this object the one Window_Proc routes messages to, and a later
// window replaces it.
CKestruneWindow::CKestruneWindow(float near_distance, float far_distance, const char* log_path) {
    gdiplus_input = PlatformImageStartupInput{};
    if (log_path != nullptr) {
        log_file = Log_Open(log_path, true);
        g_log_file = log_file;
    }
    Image_Startup(gdiplus_token, gdiplus_input);
    near_plane = near_distance;
    far_plane = far_distance;
    g_current_window = this;
}

CKestruneWindow::~CKestruneWindow() {
    // The loop ends only when Texture_Remove(0) lowers texture_count. It runs before GL_Cleanup
    // below deletes the rendering context.
    while (texture_count > 0) {
        Texture_Remove(0);
    }
    texture_slots.reset();
    Image_Shutdown(gdiplus_token);
    GL_Cleanup();
    if (log_file != nullptr) {
        // A stream left in g_log_file after closing would dangle for any later writer.
        if (g_log_file == log_file) {
            g_log_file = nullptr;
        }
        std::fclose(log_file);
        log_file = nullptr;
    }
}

bool CKestruneWindow::GL_Create_Window(const char* title, int32_t width_, int32_t height_,
                                       int32_t bits, bool fullscreen_, bool resizable, bool centred,
                                       bool show_cursor) {
    // This member can be cleared below when the display mode cannot be changed. The parameter
    // fullscreen_ keeps the request.
    fullscreen = fullscreen_;
    instance = Module_Get_Handle();

    PlatformWindowClass window_class;
    window_class.style = kClassStyle;
    window_class.procedure = Window_Proc;
    window_class.instance = instance;
    window_class.icon = kIconWinLogo;
    window_class.cursor = kCursorArrow;
    window_class.name = kWindowClassName;
    if (!Class_Register(window_class)) {
        Show_Error("Could not register class");
        return false;
    }

    // When the user accepts windowed mode, fullscreen is cleared, so GL_Cleanup will not call
    // Display_Restore_Mode for a mode that was never set.
    if (fullscreen && !Display_Change_Mode(width_, height_, bits)) {
        const int32_t answer = Message_Box(
            "The requested fullscreen mode is not supported by\nyour video card. Try to use "
            "windowed mode instead?",
            "Error", MB_YESNO_ | MB_ICONEXCLAMATION_);
        if (answer != IDYES_) {
            Message_Box("The program will now close", "Error", MB_OK_ | MB_ICONHAND_);
            return false;
        }
        fullscreen = false;
    }

    Cursor_Show(show_cursor);

    uint32_t ex_style = WS_EX_APPWINDOW_ | WS_EX_WINDOWEDGE_;
    uint32_t style = resizable ? WS_OVERLAPPEDWINDOW_ : (WS_CAPTION_ | WS_SYSMENU_ | WS_MINIMIZEBOX_);
    // Fullscreen replaces both styles with a bare popup, whatever resizable asked for.
    if (fullscreen) {
        ex_style = WS_EX_APPWINDOW_;
        style = WS_POPUP_;
    }

    int32_t x = 0;
    int32_t y = 0;
    // Otherwise the window opens at 0,0. For example, a 1920x1080 screen and an 800x600 request
    // give x = 960 - 400 = 560 and y = 540 - 630/2 = 225.
    if (centred) {
        x = Screen_Get_Width() / 2 - width_ / 2;
        y = Screen_Get_Height() / 2 - (height_ + kTitleBarAllowance) / 2;
    }

    PlatformRect rect{0, 0, width_, height_};
    // Window_Create takes its size from this rectangle after adjustment, so style and ex_style
    // must be final before this call.
    Window_Adjust_Rect(rect, style, ex_style);

    // Each later step runs only while failure is still null, so the first failing step's message
    // is the one shown.
    const char* failure = nullptr;
    window_handle = Window_Create(ex_style, kWindowClassName, title,
                                  style | WS_CLIPSIBLINGS_ | WS_CLIPCHILDREN_, x, y,
                                  rect.right - rect.left, rect.bottom - rect.top, instance);
    if (window_handle == nullptr) {
        failure = "Could not create window";
    }
    if (failure == nullptr) {
        device_context = Device_Context_Get(window_handle);
        if (device_context == nullptr) {
            failure = "Could not create device context";
        }
    }
    PlatformPixelFormat format;
    format.flags = kPixelFormatFlags;
    format.colour_bits = static_cast<uint8_t>(bits);
    format.depth_bits = 16;
    int32_t format_number = 0;
    if (failure == nullptr) {
        format_number = Pixel_Format_Choose(device_context, format);
        if (format_number == 0) {
            failure = "Could not find suitable pixel format";
        }
    }
    if (failure == nullptr && !Pixel_Format_Set(device_context, format_number, format)) {
        failure = "Could not set pixel format";
    }
    if (failure == nullptr) {
        render_context = GL_Context_Create(device_context);
        if (render_context == nullptr) {
            failure = "Could not create rendering context";
        }
    }
    if (failure == nullptr && !GL_Context_Make_Current(device_context, render_context)) {
        failure = "Could not activate rendering context";
    }
    // GL_Cleanup releases whichever of the window, device context and rendering context were
    // obtained, because each is checked against null. It also unregisters the class, since
    // instance is set.
    if (failure != nullptr) {
        GL_Cleanup();
        Show_Error(failure);
        return false;
    }

    Window_Show(window_handle);
    Window_Set_Foreground(window_handle);
    Window_Set_Focus(window_handle);
    // The viewport and projection are set for the requested client size before the default GL
    // state.
    GL_Resize_Scene(width_, height_);
    GL_Init();
    if (fullscreen_) {
        Log_Write(g_log_file, kLogSuccess, true,
                  "CKestruneWindow::GL_Create_Window() :: fullscreen=[%ix%i]", width_, height_);
    } else {
        Log_Write(g_log_file, kLogSuccess, true,
                  "CKestruneWindow::GL_Create_Window() :: window=[%ix%i]", width_, height_);
    }
    return true;
}

void CKestruneWindow::GL_Init() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    // With LEQUAL, a fragment at exactly the stored depth passes, and the 1.0 clear depth lets the
    // first draw at the far plane through.
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void CKestruneWindow::GL_Cleanup() {
    constexpr uint32_t kInfo = MB_OK_ | MB_ICONINFORMATION_;
    // The cursor and display mode are restored on every call. Each handle below is set to null
    // once released, so a repeated call skips what is already gone.
    Cursor_Show(true);
    if (fullscreen) {
        Display_Restore_Mode();
    }
    if (render_context != nullptr) {
        // The context is detached from the thread before it is deleted.
        if (!GL_Context_Make_Current(nullptr, nullptr)) {
            Message_Box("Could not release device/rendering context", "Shutdown Warning", kInfo);
        }
        if (!GL_Context_Delete(render_context)) {
            Message_Box("Could not release rendering context", "Shutdown Warning", kInfo);
        }
        render_context = nullptr;
    }
    if (device_context != nullptr) {
        // The device context is released while window_handle is still valid, because the release
        // needs it.
        if (!Device_Context_Release(window_handle, device_context)) {
            Message_Box("Could not release device context", "Error", kInfo);
        }
        device_context = nullptr;
    }
    if (window_handle != nullptr) {
        if (!Window_Destroy(window_handle)) {
            Message_Box("Could not release window", "Error", kInfo);
        }
        window_handle = nullptr;
    }
    if (instance != nullptr) {
        if (!Class_Unregister(kWindowClassName, instance)) {
            Message_Box("Could not unregister class", "Error", kInfo);
        }
        instance = nullptr;
    }
    Log_Write(g_log_file, kLogSuccess, true, "CKestruneWindow::GL_Cleanup()");
}
