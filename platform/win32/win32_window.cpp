// Window class, display mode, window, device context, pixel format and WGL context.
#include "platform/win32/win32_state.h"

// Wraps the Win32 calls that register window classes, switch the display mode, create windows and
// bring up an OpenGL context, behind the platform's own handle types. Handles are turned back into
// Win32 types by the Win32_* converters on every call, and results are reduced to a bool or the
// raw Win32 value. Class_Register and Class_Unregister also keep the caller's window procedure in
// the shared Win32().classes map under the class name. The GL path needs its order: get a device
// context, choose and set a pixel format on it, then create and make current a WGL context.
static_assert(sizeof(DEVMODEA) == 156, "the display-mode record has the documented size");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel-format record has the documented size");

// Passing null asks for the handle of the executable that started the process.
ModuleHandle Module_Get_Handle() {
    return reinterpret_cast<ModuleHandle>(GetModuleHandleA(nullptr));
}

// Fails without touching Win32 when the name or procedure is null; a rejected RegisterClassA, for
// example on a name already registered, leaves the map unchanged.
bool Class_Register(const PlatformWindowClass& window_class) {
    if (window_class.name == nullptr || window_class.procedure == nullptr) {
        return false;
    }
    WNDCLASSA record{};
    record.style = window_class.style;
    // Every class registered here gets the same Win32_Window_Procedure; the caller's procedure is
    // only stored in the map below.
    record.lpfnWndProc = Win32_Window_Procedure;
    record.hInstance = Win32_Instance(window_class.instance);
    // A null instance with MAKEINTRESOURCEA makes the icon and cursor numbers select
    // system-defined resources.
    record.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(window_class.icon));
    record.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(window_class.cursor));
    record.lpszClassName = window_class.name;
    if (RegisterClassA(&record) == 0) {
        return false;
    }
    // The map entry is written only after registration succeeds, and a second entry under the same
    // name replaces the first.
    Win32().classes[window_class.name] = window_class.procedure;
    return true;
}

// The map entry is erased only when Win32 accepts the unregistration, so a failed call keeps the
// stored procedure.
bool Class_Unregister(const char* name, ModuleHandle instance) {
    if (name == nullptr || UnregisterClassA(name, Win32_Instance(instance)) == 0) {
        return false;
    }
    Win32().classes.erase(name);
    return true;
}

// Only width, height and colour depth are marked valid in dmFields, so the refresh rate and the
// other mode fields are left to the system.
bool Display_Change_Mode(int32_t width, int32_t height, int32_t bits) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bits);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // CDS_FULLSCREEN makes the change temporary; Display_Restore_Mode undoes it by passing null,
    // which goes back to the mode stored in the registry.
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void Display_Restore_Mode() { ChangeDisplaySettingsA(nullptr, 0); }

int32_t Screen_Get_Width() { return GetSystemMetrics(SM_CXSCREEN); }

int32_t Screen_Get_Height() { return GetSystemMetrics(SM_CYSCREEN); }

// Returns the new display counter that ShowCursor keeps, not a bool: the cursor shows only while
// that counter is zero or more.
int32_t Cursor_Show(bool show) { return ShowCursor(show ? TRUE : FALSE); }

// Grows a client rectangle into the outer window rectangle for the given styles, without a menu;
// if AdjustWindowRectEx fails, rect keeps its input values.
void Window_Adjust_Rect(PlatformRect& rect, uint32_t style, uint32_t ex_style) {
    RECT outer{rect.left, rect.top, rect.right, rect.bottom};
    if (AdjustWindowRectEx(&outer, style, FALSE, ex_style) != 0) {
        rect = {outer.left, outer.top, outer.right, outer.bottom};
    }
}

WindowHandle Window_Create(uint32_t ex_style, const char* class_name, const char* title,
                           uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                           ModuleHandle instance) {
    // The window has no parent, no menu and no creation parameter.
    return Win32_Handle(CreateWindowExA(ex_style, class_name, title, style, x, y, width, height,
                                        nullptr, nullptr, Win32_Instance(instance), nullptr));
}

bool Window_Destroy(WindowHandle window) { return DestroyWindow(Win32_Window(window)) != 0; }

void Window_Show(WindowHandle window) { ShowWindow(Win32_Window(window), SW_SHOW); }

void Window_Set_Foreground(WindowHandle window) { SetForegroundWindow(Win32_Window(window)); }

void Window_Set_Focus(WindowHandle window) { SetFocus(Win32_Window(window)); }

DeviceContextHandle Device_Context_Get(WindowHandle window) {
    return reinterpret_cast<DeviceContextHandle>(GetDC(Win32_Window(window)));
}

bool Device_Context_Release(WindowHandle window, DeviceContextHandle device_context) {
    // ReleaseDC returns 1 only when it actually released the context.
    return ReleaseDC(Win32_Window(window), Win32_Device_Context(device_context)) == 1;
}

namespace {

// Copies only the fields the platform format carries into a zeroed descriptor; nSize comes from
// the caller, so it has to match the 40 checked above.
PIXELFORMATDESCRIPTOR Descriptor(const PlatformPixelFormat& format) {
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = format.size;
    descriptor.nVersion = format.version;
    descriptor.dwFlags = format.flags;
    descriptor.iPixelType = format.pixel_type;
    descriptor.cColorBits = format.colour_bits;
    descriptor.cDepthBits = format.depth_bits;
    descriptor.cStencilBits = format.stencil_bits;
    descriptor.cAuxBuffers = format.aux_buffers;
    descriptor.iLayerType = format.layer_type;
    return descriptor;
}

}  // namespace

int32_t Pixel_Format_Choose(DeviceContextHandle device_context, const PlatformPixelFormat& format) {
    const PIXELFORMATDESCRIPTOR descriptor = Descriptor(format);
    // Returns the closest format number the driver offers, or 0 when none is found; that number is
    // then passed to Pixel_Format_Set.
    return ChoosePixelFormat(Win32_Device_Context(device_context), &descriptor);
}

bool Pixel_Format_Set(DeviceContextHandle device_context, int32_t format_number,
                      const PlatformPixelFormat& format) {
    const PIXELFORMATDESCRIPTOR descriptor = Descriptor(format);
    return SetPixelFormat(Win32_Device_Context(device_context), format_number, &descriptor) != 0;
}

// wglCreateContext needs a device context whose pixel format has already been set, so
// Pixel_Format_Set has to come first.
RenderContextHandle GL_Context_Create(DeviceContextHandle device_context) {
    return reinterpret_cast<RenderContextHandle>(
        wglCreateContext(Win32_Device_Context(device_context)));
}

bool GL_Context_Make_Current(DeviceContextHandle device_context, RenderContextHandle context) {
    return wglMakeCurrent(Win32_Device_Context(device_context),
                          reinterpret_cast<HGLRC>(context)) != 0;
}

bool GL_Context_Delete(RenderContextHandle context) {
    return wglDeleteContext(reinterpret_cast<HGLRC>(context)) != 0;
}

bool GL_Swap_Buffers(DeviceContextHandle device_context) {
    return SwapBuffers(Win32_Device_Context(device_context)) != 0;
}
