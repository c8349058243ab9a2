// Cursor, asynchronous key state and joysticks on SDL2.
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_state.h"

namespace {

// Returned for every failure below, including an index past the 16 slots.
constexpr uint32_t kJoyErrorUnplugged = 167;
constexpr uint32_t kPovCentred = 65535;
// The top bit makes the returned value negative while the key is down; the low bit marks a mouse
// press seen since the previous query.
constexpr int16_t kKeyDown = static_cast<int16_t>(0x8000);
constexpr int16_t kPressedSinceQuery = 1;

// Virtual-key codes 1, 2, 4, 5 and 6 are mouse buttons; 0 tells the caller to look the code up as
// a keyboard key instead.
uint32_t Mouse_Mask(int32_t virtual_key) {
    switch (virtual_key) {
        case 1: return SDL_BUTTON_LMASK;
        case 2: return SDL_BUTTON_RMASK;
        case 4: return SDL_BUTTON_MMASK;
        case 5: return SDL_BUTTON_X1MASK;
        case 6: return SDL_BUTTON_X2MASK;
        default: return 0;
    }
}

// SDL's axis range of -32768 to 32767 is shifted to 0 to 65535; an axis the device lacks reports
// the centre, 32768.
uint32_t Axis(SDL_Joystick* joystick, int axis) {
    if (axis >= SDL_JoystickNumAxes(joystick)) {
        return 32768;
    }
    return static_cast<uint32_t>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

uint32_t Point_Of_View(SDL_Joystick* joystick) {
    if (SDL_JoystickNumHats(joystick) < 1) {
        return kPovCentred;
    }
    // Only the first hat is read; its eight directions become hundredths of degrees clockwise from
    // up, and any other state gives kPovCentred.
    switch (SDL_JoystickGetHat(joystick, 0)) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return kPovCentred;
    }
}

}  // namespace

bool Cursor_Get_Screen_Position(PlatformPoint& point) {
    // The input object reads the cursor before any window exists: open the display for it.
    if (!Sdl_Start_Video()) {
        return false;
    }
    SDL_GetGlobalMouseState(&point.x, &point.y);
    return true;
}

bool Point_Screen_To_Client(WindowHandle window, PlatformPoint& point) {
    if (window == nullptr) {
        return false;
    }
    int x = 0;
    int y = 0;
    // The point becomes relative to the window's position: screen (500, 300) with the window at
    // (100, 50) gives (400, 250).
    SDL_GetWindowPosition(Sdl_Window(window), &x, &y);
    point.x -= x;
    point.y -= y;
    return true;
}

bool Cursor_Set_Position(int32_t x, int32_t y) {
    // Unlike reading the cursor, moving it does not open a display; it fails until one is open.
    return Sdl().video_started && SDL_WarpMouseGlobal(x, y) == 0;
}

int16_t Key_Get_Async_State(int32_t virtual_key) {
    SdlState& state = Sdl();
    if (!state.video_started) {
        return 0;
    }
    // Pumping first moves pending SDL events into SDL's key state and into buttons_pressed, and
    // also queues their translated messages.
    Sdl_Pump_Events();
    const uint32_t mask = Mouse_Mask(virtual_key);
    if (mask != 0) {
        int16_t result = 0;
        if ((SDL_GetGlobalMouseState(nullptr, nullptr) & mask) != 0) {
            result = kKeyDown;
        }
        // The pressed-since bit is reported once per press: clearing the mask here means the next
        // query, without a new press, sees only the down bit.
        if ((state.buttons_pressed & mask) != 0) {
            result = static_cast<int16_t>(result | kPressedSinceQuery);
            state.buttons_pressed &= ~mask;
        }
        return result;
    }
    const SDL_Scancode scancode = Sdl_Scancode_Of(virtual_key);
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        return 0;
    }
    // Keyboard keys never carry the pressed-since bit.
    return SDL_GetKeyboardState(nullptr)[scancode] != 0 ? kKeyDown : 0;
}

uint32_t Joystick_Get_Position(uint32_t joystick, PlatformJoystickInfo& info) {
    SdlState& state = Sdl();
    if (joystick >= 16) {
        return kJoyErrorUnplugged;
    }
    // The joystick subsystem starts on the first query.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return kJoyErrorUnplugged;
    }
    SDL_JoystickUpdate();
    SDL_Joystick*& device = state.joysticks[joystick];
    // A device unplugged since the last query is closed, and its slot is reopened by index only if
    // SDL still counts that many joysticks.
    if (device != nullptr && SDL_JoystickGetAttached(device) == SDL_FALSE) {
        SDL_JoystickClose(device);
        device = nullptr;
    }
    if (device == nullptr) {
        if (static_cast<int>(joystick) >= SDL_NumJoysticks()) {
            return kJoyErrorUnplugged;
        }
        device = SDL_JoystickOpen(static_cast<int>(joystick));
        if (device == nullptr) {
            return kJoyErrorUnplugged;
        }
    }
    info.x = Axis(device, 0);
    info.y = Axis(device, 1);
    info.z = Axis(device, 2);
    info.r = Axis(device, 3);
    info.u = Axis(device, 4);
    info.v = Axis(device, 5);
    info.buttons = 0;
    info.button_number = 0;
    const int count = SDL_JoystickNumButtons(device);
    // Only the first 32 buttons fit the mask; button_number counts the pressed ones among them.
    for (int b = 0; b < count && b < 32; ++b) {
        if (SDL_JoystickGetButton(device, b) != 0) {
            info.buttons |= 1u << b;
            ++info.button_number;
        }
    }
    info.pov = Point_Of_View(device);
    return 0;
}
