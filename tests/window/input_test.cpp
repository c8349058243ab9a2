/*
 * Tests the input device object against the fake platform. Device 0 reads the mouse, 1 reads the
 * keys held by the fixture window, 4 reads a joystick, and the other numbers tried read nothing.
 * Every button and direction keeps a hold timer that Input_Update advances by its time step. The
 * mouse delta is measured from the position at the previous update. The fixture resets the fake
 * and gives the window a non-null handle for the span of each test.
 */
#include <gtest/gtest.h>

#include "engine/window/input.h"
#include "engine/window/window.h"
#include "platform/fake/fake_platform.h"

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        Fake_Reset();
        window.window_handle = reinterpret_cast<WindowHandle>(0x1000);
    }
    void TearDown() override { window.window_handle = nullptr; }
    CKestruneWindow window{10.0f, 125.0f, nullptr};
};

}  // namespace

TEST_F(Input, HoldTimerFollowsPressesAndReleases) {
    Vector2 timer;
    const struct {
        bool pressed;
        float dt;
        float x;
        float y;
    } steps[] = {
        {false, 0.5f, 0.0f, 0.0f},   {true, 0.02f, 0.02f, 0.02f}, {true, 0.03f, 0.05f, 0.05f},
        {true, 0.01f, 0.06f, 0.06f}, {false, 0.02f, -0.06f, 0.06f}, {false, 0.02f, -0.06f, 0.06f},
        {true, 0.02f, 0.02f, 0.02f},
    };
    // x is positive while held and counts the hold. On release it becomes minus the last hold time
    // and stays there, while y keeps that hold time. A release from zero stays 0, and a new press
    // restarts at dt.
    for (const auto& step : steps) {
        Hold_Timer_Advance(timer, step.pressed, step.dt);
        EXPECT_FLOAT_EQ(timer.x, step.x);
        EXPECT_FLOAT_EQ(timer.y, step.y);
    }
}

TEST_F(Input, MouseMovementAndButtons) {
    Fake().cursor_screen = {100, 100};
    CKestruneInput mouse(0);
    EXPECT_EQ(mouse.cursor.x, 100);
    EXPECT_EQ(mouse.cursor_previous.x, 100);

    Fake().cursor_screen = {130, 90};
    // The high bit of entry 1 holds button 0 and entry 4 holds button 2; entry 2 is left clear, so
    // button 1 stays 0.
    Fake().async_keys[1] = static_cast<int16_t>(0x8000);
    Fake().async_keys[4] = 1;  // pressed since the last query counts too
    mouse.Input_Update(0.1f, false);
    // The delta is previous minus current: 100 - 130 = -30 and 100 - 90 = 10.
    EXPECT_FLOAT_EQ(mouse.mouse_delta.x, -30.0f);
    EXPECT_FLOAT_EQ(mouse.mouse_delta.y, 10.0f);
    EXPECT_FLOAT_EQ(mouse.buttons[0].x, 0.1f);
    EXPECT_FLOAT_EQ(mouse.buttons[1].x, 0.0f);
    EXPECT_FLOAT_EQ(mouse.buttons[2].x, 0.1f);
    EXPECT_FLOAT_EQ(mouse.directions[0].x, 0.0f);

    // Far outside the window, without re-centring, nothing is moved.
    Fake().cursor_screen = {2000, -50};
    mouse.Input_Update(0.1f, false);
    EXPECT_FLOAT_EQ(mouse.mouse_delta.x, -1870.0f);
    EXPECT_TRUE(Fake().cursor_moves.empty());
}

TEST_F(Input, RecentringAtTheMargins) {
    struct Case {
        int32_t x;
        int32_t y;
        bool moved_x;
        bool moved_y;
    };
    const Case cases[] = {
        {646, 100, true, false}, {4, 100, true, false}, {645, 100, false, false},
        {5, 100, false, false},  {100, 486, false, true}, {100, 4, false, true},
        {700, 500, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Fake().cursor_moves.clear();
        Fake().cursor_screen = {300, 200};
        CKestruneInput mouse(0);
        Fake().cursor_screen = {c.x, c.y};
        mouse.Input_Update(0.01f, true);
        // The delta is taken before any re-centring, so it is 300 minus the new x. An x outside
        // 5..645 snaps to 320 and a y outside 5..485 snaps to 240, with one cursor move per axis.
        // cursor_previous takes the centre too; otherwise it keeps the 300 copied at the start of
        // the update.
        EXPECT_FLOAT_EQ(mouse.mouse_delta.x, static_cast<float>(300 - c.x));
        EXPECT_EQ(mouse.cursor.x, c.moved_x ? 320 : c.x);
        EXPECT_EQ(mouse.cursor_previous.x, c.moved_x ? 320 : 300);
        EXPECT_EQ(mouse.cursor.y, c.moved_y ? 240 : c.y);
        EXPECT_EQ(Fake().cursor_moves.size(), (c.moved_x ? 1u : 0u) + (c.moved_y ? 1u : 0u));
    }
}

TEST_F(Input, KeyboardBindings) {
    CKestruneInput keyboard(1);
    // Enter and Escape hold buttons 0 and 1, and Down and Left hold directions 1 and 2. The
    // keyboard never moves the cursor, even with re-centring asked.
    window.keys[13] = 1;
    window.keys[27] = 1;
    window.keys[40] = 1;
    window.keys[37] = 1;
    keyboard.Input_Update(0.25f, true);
    EXPECT_FLOAT_EQ(keyboard.buttons[0].x, 0.25f);
    EXPECT_FLOAT_EQ(keyboard.buttons[1].x, 0.25f);
    for (int i = 2; i < 9; ++i) {
        EXPECT_EQ(keyboard.buttons[i].x, 0.0f);
    }
    EXPECT_EQ(keyboard.directions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(keyboard.directions[1].x, 0.25f);
    EXPECT_FLOAT_EQ(keyboard.directions[2].x, 0.25f);
    EXPECT_EQ(Fake_Count("Cursor_Set_Position"), 0);
}

TEST_F(Input, JoystickDeadBandAndButtons) {
    CKestruneInput stick(4);
    Fake().joystick.x = 27768;   // on the edge: centred
    Fake().joystick.y = 27767;   // just past it: up
    Fake().joystick.buttons = 0x201;  // buttons 1 and 10; 10 is ignored
    Fake().joystick.r = 7;
    Fake().joystick.pov = 9000;
    stick.Input_Update(0.5f, false);
    // Only y, past the edge, holds direction 0; joy_r and joy_pov are copied from the reading
    // unchanged.
    EXPECT_FLOAT_EQ(stick.directions[0].x, 0.5f);
    EXPECT_EQ(stick.directions[1].x, 0.0f);
    EXPECT_EQ(stick.directions[2].x, 0.0f);
    EXPECT_EQ(stick.directions[3].x, 0.0f);
    EXPECT_FLOAT_EQ(stick.buttons[0].x, 0.5f);
    EXPECT_EQ(stick.joy_r, 7u);
    EXPECT_EQ(stick.joy_pov, 9000u);
    EXPECT_EQ(stick.joy_info.size, 52u);
    EXPECT_EQ(stick.joy_info.flags, 0xFFu);

    // The joystick goes away: it reads as centred with nothing held.
    Fake().failing.insert("Joystick_Get_Position");
    stick.Input_Update(0.5f, false);
    // The release turns the 0.5 s holds of button 0 and direction 0 into -0.5.
    EXPECT_FLOAT_EQ(stick.buttons[0].x, -0.5f);
    EXPECT_FLOAT_EQ(stick.directions[0].x, -0.5f);
    EXPECT_EQ(stick.directions[2].x, 0.0f);
}

TEST_F(Input, OtherDevicesChangeNothing) {
    for (int32_t device : {7, -1}) {
        CKestruneInput nothing(device);
        Fake().cursor_screen = {50, 60};
        window.keys[13] = 1;
        nothing.Input_Update(1.0f, true);
        EXPECT_EQ(nothing.buttons[0].x, 0.0f);
        EXPECT_EQ(nothing.mouse_delta.x, 0.0f);
        // The call count is not reset between the two devices, so it stays 0 across both.
        EXPECT_EQ(Fake_Count("Joystick_Get_Position"), 0);
    }
}
