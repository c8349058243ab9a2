/*
 * Exercises the window's message procedure and loop against the fake platform, with each test
 * starting from cleared fake state. The first two tests call Window_Proc directly with a null
 * handle and read the fixture's window, so the procedure reaches that window without the handle.
 * The third queues messages and pumps Messages_Process, showing that each call takes one message,
 * translates and dispatches it, and that a quit message ends the loop. The last checks the
 * conversion of the cursor position from screen to client coordinates.
 */
#include <gtest/gtest.h>

#include "engine/window/window.h"
#include "platform/fake/fake_platform.h"

namespace {

// Fields not set here keep the values PlatformMessage default-initialises them to.
PlatformMessage Message(uint32_t id, uintptr_t w_param = 0, intptr_t l_param = 0) {
    PlatformMessage message;
    message.message = id;
    message.w_param = w_param;
    message.l_param = l_param;
    return message;
}

class WindowMessages : public ::testing::Test {
protected:
    // Runs after the fixture's window is constructed, so the recorded calls, queue and settings
    // start empty for each test.
    void SetUp() override { Fake_Reset(); }
    CKestruneWindow window{10.0f, 125.0f, nullptr};
};

}  // namespace

TEST_F(WindowMessages, ProcedureTable) {
    struct Case {
        uint32_t message;
        uintptr_t w_param;
        bool default_proc;
    };
    const Case cases[] = {
        {WM_ACTIVATE_, 1, false},          {WM_SYSCOMMAND_, SC_SCREENSAVE_, false},
        {WM_SYSCOMMAND_, SC_MONITORPOWER_, false}, {WM_SYSCOMMAND_, 0xF060, true},
        {WM_SYSCOMMAND_, SC_SCREENSAVE_ + 1, true}, {0x0104, 18, true},
        {0x0200, 0, true},
    };
    for (const Case& c : cases) {
        Fake().calls.clear();
        // Every case, handled or passed on, returns 0.
        EXPECT_EQ(Window_Proc(nullptr, c.message, c.w_param, 0), 0);
        // The hex message and parameter identify the failing row, since all rows share one
        // assertion.
        EXPECT_EQ(Fake_Count("Window_Default_Proc"), c.default_proc ? 1 : 0)
            << std::hex << c.message << " " << c.w_param;
    }
    // None of the table's messages touch key state.
    for (uint8_t key : window.keys) {
        EXPECT_EQ(key, 0);
    }
}

TEST_F(WindowMessages, KeysAndActivation) {
    Window_Proc(nullptr, WM_KEYDOWN_, 65, 0);
    Window_Proc(nullptr, WM_KEYDOWN_, 65, 0);  // auto-repeat
    Window_Proc(nullptr, WM_KEYDOWN_, 27, 0);
    EXPECT_EQ(window.keys[65], 1);
    EXPECT_EQ(window.keys[27], 1);
    Window_Proc(nullptr, WM_KEYUP_, 65, 0);
    EXPECT_EQ(window.keys[65], 0);
    EXPECT_EQ(window.keys[27], 1);

    // Codes beyond the array are ignored rather than written past it.
    Window_Proc(nullptr, WM_KEYDOWN_, 256, 0);
    // 0x10041 has 65 as its low byte, yet keys[65] stays 0, so oversized codes are rejected rather
    // than masked down to an index.
    Window_Proc(nullptr, WM_KEYDOWN_, 0x10041, 0);
    EXPECT_EQ(window.keys[65], 0);

    Window_Proc(nullptr, WM_ACTIVATEAPP_, 0, 0);
    EXPECT_FALSE(window.active);
    Window_Proc(nullptr, WM_ACTIVATEAPP_, 0x10000, 0);  // only the low word counts
    EXPECT_FALSE(window.active);
    Window_Proc(nullptr, WM_ACTIVATEAPP_, 1, 0);
    EXPECT_TRUE(window.active);
}

TEST_F(WindowMessages, OneMessagePerCallAndQuitEndsTheLoop) {
    // Lets the fake's dispatch call the real procedure, so queued messages reach the window.
    Fake().procedure = Window_Proc;
    Fake().queue = {Message(WM_KEYDOWN_, 37), Message(WM_CLOSE_)};

    window.Messages_Process();
    EXPECT_EQ(window.keys[37], 1);
    // Only the key message was consumed; the close message waits for the next call.
    EXPECT_EQ(Fake().queue.size(), 1u);
    EXPECT_EQ(Fake_Count("Message_Translate"), 1);

    window.Messages_Process();  // close: a quit message with code 0 is posted, nothing destroyed
    EXPECT_FALSE(window.done);
    ASSERT_EQ(Fake().queue.size(), 1u);
    EXPECT_EQ(Fake_Count("Window_Destroy"), 0);

    window.Messages_Process();
    EXPECT_TRUE(window.done);
    EXPECT_EQ(window.msg.message, static_cast<uint32_t>(WM_QUIT_));
    EXPECT_EQ(window.msg.w_param, 0u);
    // The key and close messages were dispatched.
    EXPECT_EQ(Fake().dispatched.size(), 2u);  // the quit message was not dispatched

    window.Messages_Process();  // empty queue: nothing changes
    EXPECT_EQ(window.msg.message, static_cast<uint32_t>(WM_QUIT_));
}

TEST_F(WindowMessages, CursorPositionInClientCoordinates) {
    Fake().cursor_screen = {500, 400};
    Fake().window_origin = {192, 129};
    window.window_handle = reinterpret_cast<WindowHandle>(0x1000);
    PlatformPoint point;
    const PlatformPoint& result = window.Cursor_Get_Position(point);
    EXPECT_EQ(&result, &point);
    EXPECT_EQ(point.x, 308);
    // The screen position minus the window origin: 500 - 192 = 308 and 400 - 129 = 271.
    EXPECT_EQ(point.y, 271);
    window.window_handle = nullptr;
}
