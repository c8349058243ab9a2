// The SDL backend on a real X display. The tests run in order in one process:
// the first one sees the backend before anything has opened the display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

std::vector<uint32_t> g_received;  // messages the test window's procedure was given

intptr_t Record(WindowHandle, uint32_t message, uintptr_t, intptr_t) {
    g_received.push_back(message);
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

// Pumps messages for a while; returns how many close requests came.
int Close_Requests_Pumped() {
    g_received.clear();
    for (int pass = 0; pass < 100; ++pass) {
        PlatformMessage message;
        while (Message_Peek(message)) {
            Message_Dispatch(message);
        }
        SDL_Delay(10);
    }
    int closes = 0;
    for (const uint32_t message : g_received) {
        closes += message == WM_CLOSE_ ? 1 : 0;
    }
    return closes;
}

TEST(SdlBackend, CursorStateFromBeforeTheDisplayOpens) {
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

    EXPECT_TRUE(Window_Destroy(window));
    EXPECT_TRUE(Class_Unregister("backend test", Module_Get_Handle()));
}

}  // namespace
