// The SDL backend on a real X display. The tests run in order in one process:
// the first one sees the backend before anything has opened the display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

std::vector<uint32_t> g_received;  // messages the test window's procedure was given
std::vector<std::pair<uint32_t, uintptr_t>> g_keys;  // key messages with their key codes

intptr_t Record(WindowHandle, uint32_t message, uintptr_t w_param, intptr_t) {
    g_received.push_back(message);
    if (message == WM_KEYDOWN_ || message == WM_KEYUP_) {
        g_keys.emplace_back(message, w_param);
    }
    return 0;
}

// Output of a shell command, without the trailing line end.
std::string Command_Output(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

void Messages_Pump(int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        PlatformMessage message;
        while (Message_Peek(message)) {
            Message_Dispatch(message);
        }
        SDL_Delay(10);
    }
}

// Pumps messages for a while; returns how many close requests came.
int Close_Requests_Pumped() {
    g_received.clear();
    Messages_Pump(100);
    int closes = 0;
    for (const uint32_t message : g_received) {
        closes += message == WM_CLOSE_ ? 1 : 0;
    }
    return closes;
}

TEST(SdlBackend, CursorStateFromBeforeTheDisplayOpens) {
    // A hangup is caught only where it was not ignored (nohup): make sure of
    // that here, before the display opens, whatever started the test.
    std::signal(SIGHUP, SIG_DFL);
    // Where the X server has the pointer (a fresh server puts it mid-screen).
    int x = -1;
    int y = -1;
    ASSERT_EQ(std::sscanf(Command_Output("xdotool getmouselocation").c_str(), "x:%d y:%d", &x, &y),
              2);
    ASSERT_NE(x + y, 0);
    // Hidden before anything opened the display: it must stay hidden once it opens.
    EXPECT_EQ(Cursor_Show(false), -1);
    // The first reading is the real position, not the origin.
    PlatformPoint point;
    ASSERT_TRUE(Cursor_Get_Screen_Position(point));
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(Cursor_Show(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(SdlBackend, OneCloseRequestIsOneCloseMessage) {
    PlatformWindowClass window_class;
    window_class.procedure = Record;
    window_class.name = "backend test";
    ASSERT_TRUE(Class_Register(window_class));
    WindowHandle window = Window_Create(0, "backend test", "Backend test", WS_OVERLAPPEDWINDOW_,
                                        50, 50, 200, 100, Module_Get_Handle());
    ASSERT_NE(window, nullptr);
    Window_Show(window);
    const std::string id =
        Command_Output("xdotool search --sync --onlyvisible --name '^Backend test$' | head -n1");
    ASSERT_FALSE(id.empty());

    ASSERT_EQ(std::system((std::string(ZERBAVIN_X_CLOSE) + " " + id).c_str()), 0);
    EXPECT_EQ(Close_Requests_Pumped(), 1) << "window manager close";

    // A termination request arrives as SDL's quit: also one close message.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(Close_Requests_Pumped(), 1) << "SIGTERM";
    // The hangup of a closed terminal ends the program the same way.
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_EQ(Close_Requests_Pumped(), 1) << "SIGHUP";

    EXPECT_TRUE(Window_Destroy(window));
    EXPECT_TRUE(Class_Unregister("backend test", Module_Get_Handle()));
}

// A key already down when the window gets the focus is no press: only its
// release comes through, and a press after that counts again.
TEST(SdlBackend, KeyHeldAtFocusInIsNoPress) {
    PlatformWindowClass window_class;
    window_class.procedure = Record;
    window_class.name = "key test";
    ASSERT_TRUE(Class_Register(window_class));
    WindowHandle window = Window_Create(0, "key test", "Key test", WS_OVERLAPPEDWINDOW_, 50, 50,
                                        200, 100, Module_Get_Handle());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(std::system("xdotool keydown Escape"), 0);
    Window_Show(window);
    const std::string id =
        Command_Output("xdotool search --sync --onlyvisible --name '^Key test$' | head -n1");
    ASSERT_FALSE(id.empty());
    g_keys.clear();
    Window_Set_Focus(window);
    // Long enough for the system to start repeating the held key.
    Messages_Pump(120);
    EXPECT_TRUE(g_keys.empty()) << "a key held before the focus came counted as pressed";

    ASSERT_EQ(std::system("xdotool keyup Escape"), 0);
    Messages_Pump(30);
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    Messages_Pump(30);
    const std::vector<std::pair<uint32_t, uintptr_t>> expected = {
        {WM_KEYUP_, 27}, {WM_KEYDOWN_, 27}, {WM_KEYUP_, 27}};
    EXPECT_EQ(g_keys, expected);

    EXPECT_TRUE(Window_Destroy(window));
    EXPECT_TRUE(Class_Unregister("key test", Module_Get_Handle()));
}

}  // namespace
