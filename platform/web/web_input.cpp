// Pointer, asynchronous key state and gamepads in the browser.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/web/web_state.h"

namespace {

constexpr uint32_t kJoyErrorUnplugged = 167;
constexpr uint32_t kPovCentred = 65535;
constexpr int16_t kKeyDown = static_cast<int16_t>(0x8000);
constexpr int16_t kPressedSinceQuery = 1;

// DOM button bit of a mouse virtual-key code (1 left, 2 right, 4 middle).
uint32_t Button_Bit(int32_t virtual_key) {
    switch (virtual_key) {
        case 1: return 1u << 0;
        case 2: return 1u << 2;
        case 4: return 1u << 1;
        default: return 0;
    }
}

// The canvas's place and size in the viewport, in CSS pixels.
EM_JS(double, Web_Canvas_Left, (), { return Module["canvas"].getBoundingClientRect().left; });
EM_JS(double, Web_Canvas_Top, (), { return Module["canvas"].getBoundingClientRect().top; });
EM_JS(double, Web_Canvas_Width, (), { return Module["canvas"].getBoundingClientRect().width; });
EM_JS(double, Web_Canvas_Height, (), { return Module["canvas"].getBoundingClientRect().height; });

uint32_t Axis(const EmscriptenGamepadEvent& pad, int axis) {
    if (axis >= pad.numAxes) {
        return 32768;
    }
    const double value = std::fmin(1.0, std::fmax(-1.0, pad.axis[axis]));
    return static_cast<uint32_t>(std::lround((value + 1.0) * 32767.5));
}

// The standard mapping's d-pad (buttons 12 up, 13 down, 14 left, 15 right) as a point of view.
uint32_t Point_Of_View(const EmscriptenGamepadEvent& pad) {
    if (pad.numButtons < 16) {
        return kPovCentred;
    }
    const int up = pad.digitalButton[12] ? 1 : 0;
    const int down = pad.digitalButton[13] ? 1 : 0;
    const int left = pad.digitalButton[14] ? 1 : 0;
    const int right = pad.digitalButton[15] ? 1 : 0;
    static const uint32_t kDirections[3][3] = {
        // rows: up, neither, down; columns: left, neither, right
        {31500, 0, 4500},
        {27000, kPovCentred, 9000},
        {22500, 18000, 13500},
    };
    return kDirections[1 - up + down][1 - left + right];
}

}  // namespace

bool Cursor_Get_Screen_Position(PlatformPoint& point) {
    // The viewport is this program's screen.
    WebState& state = Web();
    point = state.mouse;
    if (state.buttons_held_back != 0) {
        ++state.position_reads;
    }
    return true;
}

bool Point_Screen_To_Client(WindowHandle window, PlatformPoint& point) {
    if (window == nullptr || window != Web_Window_Handle()) {
        return false;
    }
    // The canvas may be drawn larger or smaller than the client area the program
    // asked for: its pixels are the program's.
    const WebState& state = Web();
    const double width = Web_Canvas_Width();
    const double height = Web_Canvas_Height();
    const double scale_x = width > 0.0 ? state.client_width / width : 1.0;
    const double scale_y = height > 0.0 ? state.client_height / height : 1.0;
    point.x = static_cast<int32_t>(std::lround((point.x - Web_Canvas_Left()) * scale_x));
    point.y = static_cast<int32_t>(std::lround((point.y - Web_Canvas_Top()) * scale_y));
    return true;
}

bool Cursor_Set_Position(int32_t, int32_t) {
    // A page may not move the user's pointer.
    return false;
}

int16_t Key_Get_Async_State(int32_t virtual_key) {
    WebState& state = Web();
    const uint32_t bit = Button_Bit(virtual_key);
    if (bit != 0) {
        // A press is shown once the program has read the position it came with twice:
        // the update that reads it measures the jump there, the next one the drag.
        if ((state.buttons_held_back & bit) != 0) {
            if (state.position_reads < 2) {
                return 0;
            }
            state.buttons_held_back &= ~bit;
        }
        int16_t result = (state.buttons_down & bit) != 0 ? kKeyDown : 0;
        if ((state.buttons_pressed & bit) != 0) {
            result = static_cast<int16_t>(result | kPressedSinceQuery);
            state.buttons_pressed &= ~bit;
        }
        return result;
    }
    if (virtual_key < 0 || virtual_key > 255) {
        return 0;
    }
    return state.keys_down[virtual_key] ? kKeyDown : 0;
}

uint32_t Joystick_Get_Position(uint32_t joystick, PlatformJoystickInfo& info) {
    if (joystick >= 16 || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS ||
        static_cast<int>(joystick) >= emscripten_get_num_gamepads()) {
        return kJoyErrorUnplugged;
    }
    EmscriptenGamepadEvent pad{};
    if (emscripten_get_gamepad_status(static_cast<int>(joystick), &pad) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        pad.connected == 0) {
        return kJoyErrorUnplugged;
    }
    info.x = Axis(pad, 0);
    info.y = Axis(pad, 1);
    info.z = Axis(pad, 2);
    info.r = Axis(pad, 3);
    info.u = Axis(pad, 4);
    info.v = Axis(pad, 5);
    info.buttons = 0;
    info.button_number = 0;
    for (int b = 0; b < pad.numButtons && b < 32; ++b) {
        if (pad.digitalButton[b] != 0) {
            info.buttons |= 1u << b;
            ++info.button_number;
        }
    }
    info.pov = Point_Of_View(pad);
    return 0;
}
