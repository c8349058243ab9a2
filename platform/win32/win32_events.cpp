// The thread's message queue and the hand-over of messages to the engine's procedure.
#include "platform/win32/win32_state.h"

namespace {

MSG To_Msg(const PlatformMessage& message) {
    MSG msg{};
    msg.hwnd = Win32_Window(message.window);
    msg.message = message.message;
    msg.wParam = message.w_param;
    msg.lParam = message.l_param;
    msg.time = message.time;
    msg.pt.x = message.point.x;
    msg.pt.y = message.point.y;
    return msg;
}

}  // namespace

LRESULT CALLBACK Win32_Window_Procedure(HWND window, UINT message, WPARAM w_param,
                                        LPARAM l_param) {
    // The class name leads to the engine's procedure; the system keeps no
    // other room for it, since the class is registered without extra bytes.
    char name[256] = {};
    if (GetClassNameA(window, name, sizeof name) > 0) {
        const auto& classes = Win32().classes;
        const auto found = classes.find(name);
        if (found != classes.end() && found->second != nullptr) {
            return found->second(Win32_Handle(window), message, w_param, l_param);
        }
    }
    return DefWindowProcA(window, message, w_param, l_param);
}

bool Message_Peek(PlatformMessage& message) {
    MSG msg{};
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) == 0) {
        return false;
    }
    message.window = Win32_Handle(msg.hwnd);
    message.message = msg.message;
    message.w_param = msg.wParam;
    message.l_param = msg.lParam;
    message.time = msg.time;
    message.point = {msg.pt.x, msg.pt.y};
    return true;
}

void Message_Translate(const PlatformMessage& message) {
    const MSG msg = To_Msg(message);
    TranslateMessage(&msg);
}

intptr_t Message_Dispatch(const PlatformMessage& message) {
    const MSG msg = To_Msg(message);
    return DispatchMessageA(&msg);
}

void Message_Post_Quit(int32_t exit_code) { PostQuitMessage(exit_code); }

intptr_t Window_Default_Proc(WindowHandle window, uint32_t message, uintptr_t w_param,
                             intptr_t l_param) {
    return DefWindowProcA(Win32_Window(window), message, w_param, l_param);
}
