// CKestruneInput: one polled input device (mouse, keyboard or joystick) whose
// buttons and directions are reported as hold timers.
#pragma once

#include <cstdint>

#include "engine/support/vector.h"
#include "platform/platform.h"

// A hold timer: x > 0 held for x seconds; x < 0 up, last press lasted -x; 0 never pressed.
// y is always |x|.
void Hold_Timer_Advance(Vector2& timer, bool pressed, float frame_seconds);

class CKestruneInput {
public:
    explicit CKestruneInput(int32_t device_);
    ~CKestruneInput() = default;
    CKestruneInput(const CKestruneInput&) = delete;
    CKestruneInput& operator=(const CKestruneInput&) = delete;

    void Input_Reset();
    void Input_Update(float frame_seconds, bool recentre);

    uint32_t joy_r = 0;
    uint32_t joy_u = 0;
    uint32_t joy_v = 0;
    uint32_t joy_pov = 0;
    PlatformJoystickInfo joy_info;
    int32_t key_bindings[9] = {13, 27, -1, -1, -1, -1, -1, -1, -1};
    int32_t direction_bindings[4] = {38, 40, 37, 39};
    Vector3 mouse_delta;
    PlatformPoint cursor;
    PlatformPoint cursor_previous;
    Vector2 buttons[9];
    Vector2 directions[4];
    int32_t device = 0;

private:
    void Update_Mouse(float frame_seconds, bool recentre);
    void Update_Keyboard(float frame_seconds);
    void Update_Joystick(float frame_seconds);
};
