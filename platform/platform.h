// The one interface between the engine and the operating system.
// Each backend (platform/sdl, platform/win32, and the scripted one the unit
// tests use) provides every function declared here; exactly one is linked.
// Numbers (message ids, key codes, box flags and answers) are the Windows ones.
#pragma once

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------- handles
// Opaque to the engine; null means absent.
struct PlatformModule;
struct PlatformWindow;
struct PlatformDeviceContext;
struct PlatformRenderContext;
using ModuleHandle = PlatformModule*;
using WindowHandle = PlatformWindow*;
using DeviceContextHandle = PlatformDeviceContext*;
using RenderContextHandle = PlatformRenderContext*;
struct PlatformFileHold;
using FileHoldHandle = PlatformFileHold*;

struct PlatformPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct PlatformRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// --------------------------------------------------------------- messages
using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t w_param,
                                     intptr_t l_param);

struct PlatformMessage {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uintptr_t w_param = 0;
    intptr_t l_param = 0;
    uint32_t time = 0;
    PlatformPoint point;
};

enum : uint32_t {
    WM_SIZE_ = 0x0005,
    WM_ACTIVATE_ = 0x0006,
    WM_CLOSE_ = 0x0010,
    WM_QUIT_ = 0x0012,
    WM_ACTIVATEAPP_ = 0x001C,
    WM_KEYDOWN_ = 0x0100,
    WM_KEYUP_ = 0x0101,
    WM_SYSCOMMAND_ = 0x0112,
};
enum : uintptr_t {
    SC_SCREENSAVE_ = 0xF140,
    SC_MONITORPOWER_ = 0xF170,
};

// Takes the next waiting message of this thread, if any, without waiting.
// False when the queue was empty.
bool Message_Peek(PlatformMessage& message);
// Turns key messages into character messages where the system has them.
void Message_Translate(const PlatformMessage& message);
// Calls the window procedure of the message's window; returns its result.
intptr_t Message_Dispatch(const PlatformMessage& message);
// Posts WM_QUIT with the given code to this thread's queue.
void Message_Post_Quit(int32_t exit_code);
// The system's default handling of a message the engine does not take.
intptr_t Window_Default_Proc(WindowHandle window, uint32_t message, uintptr_t w_param,
                             intptr_t l_param);

// ------------------------------------------------------ window and context
// The process's own module; never null on a working system.
ModuleHandle Module_Get_Handle();

struct PlatformWindowClass {
    uint32_t style = 0;
    WindowProcedure procedure = nullptr;
    ModuleHandle instance = nullptr;
    uint32_t icon = 0;    // system icon id (IDI_*)
    uint32_t cursor = 0;  // system cursor id (IDC_*)
    const char* name = nullptr;
};
// False when the class cannot be registered (e.g. the name is taken).
bool Class_Register(const PlatformWindowClass& window_class);
bool Class_Unregister(const char* name, ModuleHandle instance);

// Switches the display to a fullscreen mode; true when the switch succeeded.
bool Display_Change_Mode(int32_t width, int32_t height, int32_t bits);
// Returns to the display mode stored in the system; harmless when unchanged.
void Display_Restore_Mode();
// Screen size in pixels (GetSystemMetrics SM_CXSCREEN / SM_CYSCREEN).
int32_t Screen_Get_Width();
int32_t Screen_Get_Height();

// Shows (true) or hides (false) the cursor by raising or lowering its
// display count; returns the new count. The cursor shows while it is >= 0.
int32_t Cursor_Show(bool show);

// Window styles, with the Windows values.
enum : uint32_t {
    WS_POPUP_ = 0x80000000u,
    WS_OVERLAPPEDWINDOW_ = 0x00CF0000u,
    WS_CAPTION_ = 0x00C00000u,
    WS_SYSMENU_ = 0x00080000u,
    WS_MINIMIZEBOX_ = 0x00020000u,
    WS_CLIPSIBLINGS_ = 0x04000000u,
    WS_CLIPCHILDREN_ = 0x02000000u,
    WS_EX_APPWINDOW_ = 0x00040000u,
    WS_EX_WINDOWEDGE_ = 0x00000100u,
};
// Grows a client rectangle to the outer rectangle of a window with these styles.
void Window_Adjust_Rect(PlatformRect& rect, uint32_t style, uint32_t ex_style);
// Creates a top-level window of a registered class with the given outer
// position and size. Null on failure. May call the class's window procedure
// (size, activation) before it returns.
WindowHandle Window_Create(uint32_t ex_style, const char* class_name, const char* title,
                           uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                           ModuleHandle instance);
bool Window_Destroy(WindowHandle window);
void Window_Show(WindowHandle window);
void Window_Set_Foreground(WindowHandle window);
void Window_Set_Focus(WindowHandle window);

// The window's device context; null on failure.
DeviceContextHandle Device_Context_Get(WindowHandle window);
bool Device_Context_Release(WindowHandle window, DeviceContextHandle device_context);

struct PlatformPixelFormat {
    uint16_t size = 40;
    uint16_t version = 1;
    uint32_t flags = 0;       // PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER = 0x25
    uint8_t pixel_type = 0;   // PFD_TYPE_RGBA = 0
    uint8_t colour_bits = 0;
    uint8_t depth_bits = 0;
    uint8_t stencil_bits = 0;
    uint8_t aux_buffers = 0;
    uint8_t layer_type = 0;   // PFD_MAIN_PLANE = 0
};
// Best matching pixel format number (>= 1), or 0 when none fits.
int32_t Pixel_Format_Choose(DeviceContextHandle device_context, const PlatformPixelFormat& format);
bool Pixel_Format_Set(DeviceContextHandle device_context, int32_t format_number,
                      const PlatformPixelFormat& format);

RenderContextHandle GL_Context_Create(DeviceContextHandle device_context);
// Both null releases the current context.
bool GL_Context_Make_Current(DeviceContextHandle device_context, RenderContextHandle context);
bool GL_Context_Delete(RenderContextHandle context);
// Presents the back buffer.
bool GL_Swap_Buffers(DeviceContextHandle device_context);

// ----------------------------------------------------------- message boxes
enum : uint32_t {
    MB_OK_ = 0x00000000u,
    MB_YESNO_ = 0x00000004u,
    MB_ICONHAND_ = 0x00000010u,
    MB_ICONEXCLAMATION_ = 0x00000030u,
    MB_ICONINFORMATION_ = 0x00000040u,
};
enum : int32_t {
    IDOK_ = 1,
    IDYES_ = 6,
    IDNO_ = 7,
};
// A modal box with no owner window; returns the button pressed (IDOK_, IDYES_...).
int32_t Message_Box(const char* text, const char* caption, uint32_t type);

// ---------------------------------------------------------------- input
// Cursor position in screen coordinates.
bool Cursor_Get_Screen_Position(PlatformPoint& point);
// Converts a screen point into the client coordinates of a window.
bool Point_Screen_To_Client(WindowHandle window, PlatformPoint& point);
// Moves the cursor to a screen position.
bool Cursor_Set_Position(int32_t x, int32_t y);
// Windows' GetAsyncKeyState for the mouse buttons (1 left, 2 right, 4 middle)
// and keys: bit 15 while down, bit 0 when pressed since the previous query.
int16_t Key_Get_Async_State(int32_t virtual_key);

// The 52-byte JOYINFOEX record of the joystick query.
struct PlatformJoystickInfo {
    uint32_t size = 0;
    uint32_t flags = 0;
    uint32_t x = 0, y = 0, z = 0, r = 0, u = 0, v = 0;  // 0 .. 65535, centre 32768
    uint32_t buttons = 0;                             // bit k: button k + 1
    uint32_t button_number = 0;
    uint32_t pov = 0;                                 // hundredths of a degree, 65535 centred
    uint32_t reserved1 = 0, reserved2 = 0;
};
// Reads joystick 0..15; 0 on success (JOYERR_NOERROR), non-zero otherwise.
uint32_t Joystick_Get_Position(uint32_t joystick, PlatformJoystickInfo& info);

// --------------------------------------------------------------- clocks
// True when the system has a working high-resolution performance counter.
bool Clock_Has_Performance_Counter();
// Low 32 bits of the processor's free-running tick count.
uint32_t Clock_Read_Ticks();
// Milliseconds since system start, wrapping at 2^32.
uint32_t Clock_Milliseconds();
// Calendar time in whole seconds.
int64_t Clock_Calendar_Seconds();

// ---------------------------------------------------------------- files
// True only for a regular file: a folder, pipe or device counts as missing,
// since opening one to read could block or fail.
bool File_Exists(const char* path);
bool File_Delete(const char* path);
// Creates an empty file only if nothing stands at the path yet; false otherwise.
bool File_Create_New(const char* path);
// Same, and holds the new file for this process until File_Held_Delete or
// the process ends, so others can tell it is in use; null otherwise.
FileHoldHandle File_Create_Held(const char* path);
// Ends the hold and deletes the file at `path`.
bool File_Held_Delete(FileHoldHandle hold, const char* path);
// Deletes the file at `path` unless some process holds it; true when deleted.
bool File_Delete_Unheld(const char* path);

// ------------------------------------------------------------ image decoding
// The image decoder's start-up record (GDI+'s GdiplusStartupInput).
struct PlatformImageStartupInput {
    uint32_t version = 1;
    void* debug_callback = nullptr;
    bool suppress_background_thread = false;
    bool suppress_external_codecs = false;
};
// Starts the image decoder; the token identifies the start for the shut-down.
void Image_Startup(uintptr_t& token, const PlatformImageStartupInput& input);
void Image_Shutdown(uintptr_t token);

struct PlatformImage {
    int32_t width = 0;
    int32_t height = 0;
    // width * height * 4 bytes: blue, green, red, alpha; the image's bottom row first.
    std::vector<uint8_t> pixels;
};
// Decodes an image file. An unreadable file gives width and height 0 and no pixels.
void Image_Decode(const char* path, PlatformImage& image);

// ------------------------------------------------------------ entry point
// Provided by the application; each backend's real entry point calls it and
// returns its result as the process exit code.
int WinMain(ModuleHandle instance, ModuleHandle previous_instance, char* command_line,
            int32_t show_command);
