// Cursor, asynchronous key state and joysticks through user32 and winmm.
#include "platform/win32/win32_state.h"

#include <mmsystem.h>

// Passes the engine's cursor, key-state and joystick queries to user32 and winmm, copying between
// the engine's point and joystick records and the system's. Coordinates pass through unchanged; a
// failing call gives false, or the winmm error code for joysticks. The assertion keeps the
// engine's joystick record the same size as JOYINFOEX.
static_assert(sizeof(JOYINFOEX) == sizeof(PlatformJoystickInfo), "JOYINFOEX is 52 bytes");

bool Cursor_Get_Screen_Position(PlatformPoint& point) {
    POINT position{};
    if (GetCursorPos(&position) == 0) {
        return false;
    }
    point = {position.x, position.y};
    return true;
}

bool Point_Screen_To_Client(WindowHandle window, PlatformPoint& point) {
    POINT position{point.x, point.y};
    if (ScreenToClient(Win32_Window(window), &position) == 0) {
        return false;
    }
    point = {position.x, position.y};
    return true;
}

bool Cursor_Set_Position(int32_t x, int32_t y) { return SetCursorPos(x, y) != 0; }

int16_t Key_Get_Async_State(int32_t virtual_key) { return GetAsyncKeyState(virtual_key); }

uint32_t Joystick_Get_Position(uint32_t joystick, PlatformJoystickInfo& info) {
    JOYINFOEX reading{};
    // The caller's size and flags go to winmm unchanged, so the caller chooses which fields are
    // filled.
    reading.dwSize = info.size;
    reading.dwFlags = info.flags;
    const MMRESULT result = joyGetPosEx(joystick, &reading);
    // On any error, info keeps every field it had and the winmm code is returned.
    if (result != JOYERR_NOERROR) {
        return result;
    }
    info.x = reading.dwXpos;
    info.y = reading.dwYpos;
    info.z = reading.dwZpos;
    info.r = reading.dwRpos;
    info.u = reading.dwUpos;
    info.v = reading.dwVpos;
    info.buttons = reading.dwButtons;
    info.button_number = reading.dwButtonNumber;
    info.pov = reading.dwPOV;
    info.reserved1 = reading.dwReserved1;
    info.reserved2 = reading.dwReserved2;
    return result;
}
