// Window class, display mode, window, device context, pixel format and GL context on SDL2.
#include <cstdio>

#include "platform/sdl/sdl_state.h"

namespace {

// SDL has no module handles; any non-null value serves as "this process".
PlatformModule* const kThisModule = reinterpret_cast<PlatformModule*>(1);

constexpr uint32_t kPfdDrawToWindow = 0x04;
constexpr uint32_t kPfdSupportOpenGl = 0x20;
constexpr uint32_t kPfdDoubleBuffer = 0x01;
constexpr uint8_t kPfdTypeRgba = 0;

// The window is its own device context: SDL draws and swaps through the window.
DeviceContextHandle As_Device_Context(SDL_Window* window) {
    return reinterpret_cast<DeviceContextHandle>(window);
}
SDL_Window* From_Device_Context(DeviceContextHandle device_context) {
    return reinterpret_cast<SDL_Window*>(device_context);
}

intptr_t Size_Param(int32_t width, int32_t height) {
    return static_cast<intptr_t>((static_cast<uint32_t>(height) & 0xFFFF) << 16 |
                                 (static_cast<uint32_t>(width) & 0xFFFF));
}

}  // namespace

ModuleHandle Module_Get_Handle() { return kThisModule; }

bool Class_Register(const PlatformWindowClass& window_class) {
    // SDL has no window classes: the backend keeps the name and procedure itself.
    if (window_class.name == nullptr || window_class.procedure == nullptr) {
        return false;
    }
    return Sdl().classes.emplace(window_class.name, window_class.procedure).second;
}

bool Class_Unregister(const char* name, ModuleHandle) {
    return name != nullptr && Sdl().classes.erase(name) == 1;
}

bool Display_Change_Mode(int32_t width, int32_t height, int32_t bits) {
    // SDL changes the mode when a fullscreen window is made; here only check
    // that the display offers the mode, so the caller can fall back to windowed.
    if (!Sdl_Start_Video()) {
        return false;
    }
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    wanted.format = bits <= 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode closest{};
    return SDL_GetClosestDisplayMode(0, &wanted, &closest) != nullptr && closest.w == width &&
           closest.h == height;
}

void Display_Restore_Mode() {
    SDL_Window* window = Sdl().main_window.window;
    if (window != nullptr) {
        SDL_SetWindowFullscreen(window, 0);
    }
}

int32_t Screen_Get_Width() {
    SDL_Rect bounds{};
    if (!Sdl_Start_Video() || SDL_GetDisplayBounds(0, &bounds) != 0) {
        return 0;
    }
    return bounds.w;
}

int32_t Screen_Get_Height() {
    SDL_Rect bounds{};
    if (!Sdl_Start_Video() || SDL_GetDisplayBounds(0, &bounds) != 0) {
        return 0;
    }
    return bounds.h;
}

int32_t Cursor_Show(bool show) {
    SdlState& state = Sdl();
    state.cursor_count += show ? 1 : -1;
    if (state.video_started) {
        SDL_ShowCursor(state.cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return state.cursor_count;
}

void Window_Adjust_Rect(PlatformRect&, uint32_t, uint32_t) {
    // SDL sizes and places the client area itself, and the window manager adds
    // its frame around it; the outer rectangle is the client rectangle here.
}

WindowHandle Window_Create(uint32_t, const char* class_name, const char* title, uint32_t style,
                           int32_t x, int32_t y, int32_t width, int32_t height, ModuleHandle) {
    SdlState& state = Sdl();
    const auto window_class = state.classes.find(class_name != nullptr ? class_name : "");
    if (window_class == state.classes.end() || state.main_window.window != nullptr ||
        !Sdl_Start_Video()) {
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if ((style & WS_POPUP_) != 0) {
        flags |= SDL_WINDOW_FULLSCREEN;
    } else if ((style & WS_OVERLAPPEDWINDOW_) == WS_OVERLAPPEDWINDOW_) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "zerbavin: cannot create the window: %s\n", SDL_GetError());
        return nullptr;
    }
    state.main_window = {window, window_class->second};
    // The system tells a new window its client size while it is being created.
    int client_width = 0;
    int client_height = 0;
    SDL_GetWindowSize(window, &client_width, &client_height);
    Sdl_Send(WM_SIZE_, 0, Size_Param(client_width, client_height));
    return Sdl_Handle(window);
}

bool Window_Destroy(WindowHandle window) {
    SdlState& state = Sdl();
    if (window == nullptr || Sdl_Window(window) != state.main_window.window) {
        return false;
    }
    SDL_DestroyWindow(state.main_window.window);
    state.main_window = {};
    state.queue.clear();
    return true;
}

void Window_Show(WindowHandle window) {
    if (window != nullptr) {
        SDL_ShowWindow(Sdl_Window(window));
    }
}

void Window_Set_Foreground(WindowHandle window) {
    if (window != nullptr) {
        SDL_RaiseWindow(Sdl_Window(window));
    }
}

void Window_Set_Focus(WindowHandle window) {
    if (window != nullptr) {
        SDL_SetWindowInputFocus(Sdl_Window(window));
    }
}

DeviceContextHandle Device_Context_Get(WindowHandle window) {
    return window != nullptr ? As_Device_Context(Sdl_Window(window)) : nullptr;
}

bool Device_Context_Release(WindowHandle window, DeviceContextHandle device_context) {
    return window != nullptr && device_context == As_Device_Context(Sdl_Window(window));
}

int32_t Pixel_Format_Choose(DeviceContextHandle device_context, const PlatformPixelFormat& format) {
    // The window was made with a double-buffered RGBA visual with a depth
    // buffer; it is the one format offered, and only such requests match it.
    const uint32_t needed = kPfdDrawToWindow | kPfdSupportOpenGl | kPfdDoubleBuffer;
    if (device_context == nullptr || (format.flags & needed) != needed ||
        format.pixel_type != kPfdTypeRgba) {
        return 0;
    }
    return 1;
}

bool Pixel_Format_Set(DeviceContextHandle device_context, int32_t format_number,
                      const PlatformPixelFormat&) {
    return device_context != nullptr && format_number == 1;
}

RenderContextHandle GL_Context_Create(DeviceContextHandle device_context) {
    if (device_context == nullptr) {
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(From_Device_Context(device_context));
    if (context == nullptr) {
        std::fprintf(stderr, "zerbavin: cannot create the OpenGL context: %s\n", SDL_GetError());
    }
    return reinterpret_cast<RenderContextHandle>(context);
}

bool GL_Context_Make_Current(DeviceContextHandle device_context, RenderContextHandle context) {
    return SDL_GL_MakeCurrent(From_Device_Context(device_context),
                              reinterpret_cast<SDL_GLContext>(context)) == 0;
}

bool GL_Context_Delete(RenderContextHandle context) {
    if (context == nullptr) {
        return false;
    }
    SDL_GL_DeleteContext(reinterpret_cast<SDL_GLContext>(context));
    return true;
}

bool GL_Swap_Buffers(DeviceContextHandle device_context) {
    if (device_context == nullptr) {
        return false;
    }
    SDL_GL_SwapWindow(From_Device_Context(device_context));
    return true;
}
