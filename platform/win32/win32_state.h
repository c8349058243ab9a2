// State of the Win32 backend, shared by its files and nowhere else.
#pragma once

#include <map>
#include <string>

#include "platform/platform.h"
#include "platform/win32/win32_windows.h"

struct Win32State {
    // Registered class name -> the engine's procedure for windows of that class.
    std::map<std::string, WindowProcedure> classes;
};

Win32State& Win32();

// The engine's opaque handles are the system's handles, reinterpreted.
inline HWND Win32_Window(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle Win32_Handle(HWND window) { return reinterpret_cast<WindowHandle>(window); }
inline HDC Win32_Device_Context(DeviceContextHandle device_context) {
    return reinterpret_cast<HDC>(device_context);
}
inline HINSTANCE Win32_Instance(ModuleHandle module) { return reinterpret_cast<HINSTANCE>(module); }

// The window procedure every registered class gets: it hands each message to
// the engine's procedure stored for the window's class.
LRESULT CALLBACK Win32_Window_Procedure(HWND window, UINT message, WPARAM w_param,
                                        LPARAM l_param);
