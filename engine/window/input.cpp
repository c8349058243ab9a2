/*
 * Polls one input device per object. Input_Update chooses by device number: 0 is the mouse, 1 or 2
 * the keyboard, 3 to 6 joysticks 0 to 3, and any other value updates nothing. Each path feeds its
 * press states into Hold_Timer_Advance, which keeps hold timers for nine buttons and four
 * directions. The mouse and keyboard paths read g_current_window, which must exist by their first
 * update.
 */
#include "engine/window/input.h"

#include "engine/window/window.h"

namespace {

constexpr uint32_t kJoyReturnAll = 0xFF;
constexpr uint32_t kJoyInfoSize = 52;
// Axis readings within 5000 of the centre count as no direction.
constexpr uint32_t kDeadBandLow = 27768;
constexpr uint32_t kDeadBandHigh = 37768;
constexpr uint32_t kAxisCentre = 32768;
constexpr uint32_t kPovCentred = 65535;
constexpr int32_t kRecentreMargin = 5;
constexpr int32_t kMouseButtonCodes[3] = {1, 2, 4};  // left, right, middle

}  // namespace

// With 0.02 s frames, three pressed frames give x = 0.06; a release gives x = -0.06 with y still
// 0.06; the next press restarts both at 0.02. A never-pressed timer (0) goes through the addition
// branch and gets the same result.
void Hold_Timer_Advance(Vector2& timer, bool pressed, float frame_seconds) {
    if (pressed) {
        if (timer.x < 0.0f) {
            timer.x = frame_seconds;
            timer.y = frame_seconds;
        } else {
            timer.x += frame_seconds;
            timer.y += frame_seconds;
        }
    } else if (timer.x > 0.0f) {
        timer.x = -timer.x;
    }
}

CKestruneInput::CKestruneInput(int32_t device_) : device(device_) { Input_Reset(); }

void CKestruneInput::Input_Reset() {
    for (Vector2& timer : buttons) {
        timer.Set(0.0f, 0.0f);
    }
    for (Vector2& timer : directions) {
        timer.Set(0.0f, 0.0f);
    }
    mouse_delta.x = 0.0f;
    mouse_delta.y = 0.0f;
    // Before any window exists the position is taken as it comes.
    if (g_current_window != nullptr) {
        // Reading the cursor into both points makes the first mouse delta zero.
        g_current_window->Cursor_Get_Position(cursor);
        g_current_window->Cursor_Get_Position(cursor_previous);
    }
}

void CKestruneInput::Input_Update(float frame_seconds, bool recentre) {
    if (device == 0) {
        Update_Mouse(frame_seconds, recentre);
    } else if (device == 1 || device == 2) {
        Update_Keyboard(frame_seconds);
    } else if (device >= 3 && device <= 6) {
        Update_Joystick(frame_seconds);
    }
}

void CKestruneInput::Update_Mouse(float frame_seconds, bool recentre) {
    cursor_previous = cursor;
    g_current_window->Cursor_Get_Position(cursor);
    // The delta is previous minus current, so moving right from 100 to 110 gives -10.
    mouse_delta.x = static_cast<float>(cursor_previous.x - cursor.x);
    mouse_delta.y = static_cast<float>(cursor_previous.y - cursor.y);

    if (recentre) {
        const int32_t width = g_current_window->width;
        const int32_t height = g_current_window->height;
        // A cursor more than the margin outside the window is put back at the centre; setting both
        // points keeps that jump out of the next delta.
        if (cursor.x > width + kRecentreMargin || cursor.x < kRecentreMargin) {
            Cursor_Set_Position(width / 2, cursor.y);
            cursor.x = cursor_previous.x = width / 2;
        }
        if (cursor.y > height + kRecentreMargin || cursor.y < kRecentreMargin) {
            Cursor_Set_Position(cursor.x, height / 2);
            cursor.y = cursor_previous.y = height / 2;
        }
    }

    for (int i = 0; i < 3; ++i) {
        Hold_Timer_Advance(buttons[i], Key_Get_Async_State(kMouseButtonCodes[i]) != 0,
                           frame_seconds);
    }
}

void CKestruneInput::Update_Keyboard(float frame_seconds) {
    const uint8_t* keys = g_current_window->keys;
    for (int i = 0; i < 9; ++i) {
        const int32_t code = key_bindings[i];
        // Unbound codes such as -1 never count as pressed, and the key state must be exactly 1.
        const bool pressed = code >= 0 && code <= 255 && keys[code] == 1;
        Hold_Timer_Advance(buttons[i], pressed, frame_seconds);
    }
    for (int j = 0; j < 4; ++j) {
        const int32_t code = direction_bindings[j];
        const bool pressed = code >= 0 && code <= 255 && keys[code] == 1;
        Hold_Timer_Advance(directions[j], pressed, frame_seconds);
    }
}

void CKestruneInput::Update_Joystick(float frame_seconds) {
    joy_info.size = kJoyInfoSize;
    joy_info.flags = kJoyReturnAll;
    if (Joystick_Get_Position(static_cast<uint32_t>(device - 3), joy_info) != 0) {
        // No such joystick: report it centred with nothing pressed, rather than
        // a stale or all-zero reading that would read as up and left held.
        joy_info.x = joy_info.y = joy_info.z = kAxisCentre;
        joy_info.r = joy_info.u = joy_info.v = kAxisCentre;
        joy_info.buttons = 0;
        joy_info.button_number = 0;
        joy_info.pov = kPovCentred;
    }

    for (int k = 0; k < 9; ++k) {
        // Bit k of the button mask drives button k, for the first nine buttons only.
        Hold_Timer_Advance(buttons[k], (joy_info.buttons & (1u << k)) != 0, frame_seconds);
    }
    // Low y sets direction 0 and high y direction 1; low x sets direction 2 and high x direction
    // 3.
    Hold_Timer_Advance(directions[0], joy_info.y < kDeadBandLow, frame_seconds);
    Hold_Timer_Advance(directions[1], joy_info.y > kDeadBandHigh, frame_seconds);
    Hold_Timer_Advance(directions[2], joy_info.x < kDeadBandLow, frame_seconds);
    Hold_Timer_Advance(directions[3], joy_info.x > kDeadBandHigh, frame_seconds);

    joy_r = joy_info.r;
    joy_u = joy_info.u;
    joy_v = joy_info.v;
    joy_pov = joy_info.pov;
}
