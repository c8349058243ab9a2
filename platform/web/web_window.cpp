// Window class, display, canvas, device context, pixel format and WebGL context in the browser.
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <string>

#include "platform/web/web_state.h"

namespace {

// The browser has no module handles; any non-null value serves as "this program".
PlatformModule* const kThisModule = reinterpret_cast<PlatformModule*>(1);

constexpr uint32_t kPfdDrawToWindow = 0x04;
constexpr uint32_t kPfdSupportOpenGl = 0x20;
constexpr uint32_t kPfdDoubleBuffer = 0x01;
constexpr uint8_t kPfdTypeRgba = 0;

// The canvas is its own device context: the context draws to it and the page presents it.
DeviceContextHandle As_Device_Context(WindowHandle window) {
    return reinterpret_cast<DeviceContextHandle>(window);
}
bool Is_Canvas(DeviceContextHandle device_context) {
    return device_context != nullptr &&
           device_context == As_Device_Context(Web_Window_Handle());
}

intptr_t Size_Param(int32_t width, int32_t height) {
    return static_cast<intptr_t>((static_cast<uint32_t>(height) & 0xFFFF) << 16 |
                                 (static_cast<uint32_t>(width) & 0xFFFF));
}

EM_JS(int, Web_Viewport_Width, (), { return window.innerWidth | 0; });
EM_JS(int, Web_Viewport_Height, (), { return window.innerHeight | 0; });

// The page lays the canvas out keeping the program's proportions; the drawing
// buffer gets the device pixels the canvas covers. Returns width << 16 | height.
EM_JS(int, Web_Canvas_Fit_Buffer, (int client_width, int client_height), {
    var canvas = Module["canvas"];
    canvas.style.aspectRatio = client_width + " / " + client_height;
    var ratio = window.devicePixelRatio || 1;
    var box = canvas.getBoundingClientRect();
    var width = Math.max(1, Math.min(8192, Math.round((box.width || client_width) * ratio)));
    var height = Math.max(1, Math.min(8192, Math.round((box.height || client_height) * ratio)));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    return width << 16 | height;
});

// GLFW made the context with the emulation set up, but it also listens to the whole
// page (keeping Tab and Backspace from it) and to the canvas; the backend has its own
// listeners (web_events.cpp), so GLFW's go.
EM_JS(void, Web_Glfw_Unlisten, (), {
    var canvas = Module["canvas"];
    window.removeEventListener("keydown", GLFW.onKeydown, true);
    window.removeEventListener("keypress", GLFW.onKeyPress, true);
    window.removeEventListener("keyup", GLFW.onKeyup, true);
    window.removeEventListener("blur", GLFW.onBlur, true);
    [["touchmove", GLFW.onMousemove], ["touchstart", GLFW.onMouseButtonDown],
     ["touchcancel", GLFW.onMouseButtonUp], ["touchend", GLFW.onMouseButtonUp],
     ["mousemove", GLFW.onMousemove], ["mousedown", GLFW.onMouseButtonDown],
     ["mouseup", GLFW.onMouseButtonUp], ["wheel", GLFW.onMouseWheel],
     ["mousewheel", GLFW.onMouseWheel], ["mouseenter", GLFW.onMouseenter],
     ["mouseleave", GLFW.onMouseleave], ["drop", GLFW.onDrop], ["dragover", GLFW.onDragover]]
        .forEach(function(pair) { canvas.removeEventListener(pair[0], pair[1], true); });
});

EM_JS(void, Web_Canvas_Set_Visible, (int visible), {
    Module["canvas"].style.visibility = visible ? "visible" : "hidden";
});

EM_JS(void, Web_Canvas_Set_Cursor, (int visible), {
    Module["canvas"].style.cursor = visible ? "default" : "none";
});

// The page hears why the window could not be made, in its own words.
EM_JS(void, Web_Tell_No_Webgl, (), {
    if (Module["onNoWebgl"]) Module["onNoWebgl"]();
});

EM_JS(void, Web_Canvas_Take_Focus, (), { Module["canvas"].focus(); });

}  // namespace

ModuleHandle Module_Get_Handle() { return kThisModule; }

bool Class_Register(const PlatformWindowClass& window_class) {
    // The page has no window classes: the backend keeps the name and procedure itself.
    if (window_class.name == nullptr || window_class.procedure == nullptr) {
        return false;
    }
    return Web().classes.emplace(window_class.name, window_class.procedure).second;
}

bool Class_Unregister(const char* name, ModuleHandle) {
    return name != nullptr && Web().classes.erase(name) == 1;
}

bool Display_Change_Mode(int32_t, int32_t, int32_t) {
    // A page cannot change the display's mode; the caller falls back to windowed.
    return false;
}

void Display_Restore_Mode() {
    // The mode is never changed (see Display_Change_Mode): nothing to restore.
}

int32_t Screen_Get_Width() { return Web_Viewport_Width(); }

int32_t Screen_Get_Height() { return Web_Viewport_Height(); }

int32_t Cursor_Show(bool show) {
    WebState& state = Web();
    state.cursor_count += show ? 1 : -1;
    Web_Canvas_Set_Cursor(state.cursor_count >= 0 ? 1 : 0);
    return state.cursor_count;
}

void Window_Adjust_Rect(PlatformRect&, uint32_t, uint32_t) {
    // The canvas has no frame: the outer rectangle is the client rectangle.
}

WindowHandle Window_Create(uint32_t, const char* class_name, const char* title, uint32_t,
                           int32_t, int32_t, int32_t width, int32_t height, ModuleHandle) {
    // The canvas sits where the page puts it; the position is not the program's to choose.
    WebState& state = Web();
    const auto window_class = state.classes.find(class_name != nullptr ? class_name : "");
    if (window_class == state.classes.end() || state.window_exists || width <= 0 ||
        height <= 0) {
        return nullptr;
    }
    const std::string caption = title != nullptr ? title : "";
    emscripten_set_window_title(caption.c_str());
    Web_Canvas_Set_Visible(0);
    // A canvas draws only through its context, and the window procedure sets up
    // the viewport while the window is being made: the context comes now. GLFW
    // makes it with the immediate-mode emulation set up.
    if (glfwInit() != GLFW_TRUE) {
        return nullptr;
    }
    glfwWindowHint(GLFW_DEPTH_BITS, 16);
    GLFWwindow* const gl_window = glfwCreateWindow(width, height, caption.c_str(), nullptr, nullptr);
    if (gl_window == nullptr) {
        Web_Tell_No_Webgl();
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(gl_window);
    Web_Glfw_Unlisten();
    Web_Yield_If_Busy();
    state.gl_window = gl_window;
    state.procedure = window_class->second;
    state.window_exists = true;
    state.client_width = width;
    state.client_height = height;
    Web_Canvas_Fit();
    Web_Events_Listen();
    // The system tells a new window its client size while it is being created.
    Web_Send(WM_SIZE_, 0, Size_Param(width, height));
    return Web_Window_Handle();
}

bool Window_Destroy(WindowHandle window) {
    WebState& state = Web();
    if (window == nullptr || window != Web_Window_Handle()) {
        return false;
    }
    Web_Events_Ignore();
    glfwDestroyWindow(state.gl_window);
    glfwTerminate();
    state.gl_window = nullptr;
    state.window_exists = false;
    state.procedure = nullptr;
    state.queue.clear();
    return true;
}

void Window_Show(WindowHandle window) {
    if (window != nullptr && window == Web_Window_Handle()) {
        Web_Canvas_Set_Visible(1);
    }
}

void Window_Set_Foreground(WindowHandle) {
    // The page is wherever the user put it; a page cannot raise its own tab.
}

void Window_Set_Focus(WindowHandle window) {
    if (window != nullptr && window == Web_Window_Handle()) {
        Web_Canvas_Take_Focus();
    }
}

DeviceContextHandle Device_Context_Get(WindowHandle window) {
    return window != nullptr && window == Web_Window_Handle() ? As_Device_Context(window)
                                                              : nullptr;
}

bool Device_Context_Release(WindowHandle window, DeviceContextHandle device_context) {
    return window != nullptr && device_context == As_Device_Context(window);
}

int32_t Pixel_Format_Choose(DeviceContextHandle device_context, const PlatformPixelFormat& format) {
    // WebGL offers one double-buffered RGBA format with a depth buffer; only
    // requests it can serve match it.
    const uint32_t needed = kPfdDrawToWindow | kPfdSupportOpenGl | kPfdDoubleBuffer;
    if (!Is_Canvas(device_context) || (format.flags & needed) != needed ||
        format.pixel_type != kPfdTypeRgba) {
        return 0;
    }
    return 1;
}

bool Pixel_Format_Set(DeviceContextHandle device_context, int32_t format_number,
                      const PlatformPixelFormat&) {
    return Is_Canvas(device_context) && format_number == 1;
}

RenderContextHandle GL_Context_Create(DeviceContextHandle device_context) {
    // The canvas got its context with the window (see Window_Create); this step hands it out.
    if (!Is_Canvas(device_context)) {
        return nullptr;
    }
    return reinterpret_cast<RenderContextHandle>(Web().gl_window);
}

bool GL_Context_Make_Current(DeviceContextHandle device_context, RenderContextHandle context) {
    WebState& state = Web();
    if (device_context == nullptr && context == nullptr) {
        glfwMakeContextCurrent(nullptr);
        return true;
    }
    if (!Is_Canvas(device_context) || context == nullptr ||
        reinterpret_cast<GLFWwindow*>(context) != state.gl_window) {
        return false;
    }
    glfwMakeContextCurrent(state.gl_window);
    return true;
}

bool GL_Context_Delete(RenderContextHandle context) {
    // The context lives as long as the canvas it belongs to (see Window_Destroy).
    return context != nullptr && reinterpret_cast<GLFWwindow*>(context) == Web().gl_window;
}

bool GL_Swap_Buffers(DeviceContextHandle device_context) {
    if (!Is_Canvas(device_context)) {
        return false;
    }
    // The browser presents the canvas when it gets control back.
    Web_Yield_Frame();
    return true;
}

void Web_Canvas_Fit() {
    WebState& state = Web();
    if (!state.window_exists) {
        return;
    }
    const int size = Web_Canvas_Fit_Buffer(state.client_width, state.client_height);
    Web_Gl_Scale(static_cast<double>(size >> 16) / state.client_width,
                 static_cast<double>(size & 0xFFFF) / state.client_height);
}
