// SDL events become the window messages of the Windows message queue.
#include <signal.h>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_state.h"

namespace {

constexpr uint32_t kSysKeyDown = 0x0104;
constexpr uint32_t kSysKeyUp = 0x0105;
constexpr uintptr_t kScClose = 0xF060;
constexpr int32_t kVkAlt = 18;
constexpr int32_t kVkF10 = 121;

void Queue(uint32_t message, uintptr_t w_param, intptr_t l_param) {
    SdlState& state = Sdl();
    PlatformMessage entry;
    entry.window = Sdl_Handle(state.main_window.window);
    entry.message = message;
    entry.w_param = w_param;
    entry.l_param = l_param;
    entry.time = SDL_GetTicks();
    SDL_GetGlobalMouseState(&entry.point.x, &entry.point.y);
    state.queue.push_back(entry);
}

// A key counts as pressed only from a press made while the window has the
// focus, as on Windows: the system's repeats of a key held since before reach
// the window once it has the focus, and SDL reports the first as a new press.
bool Key_Held_From_Before(const SDL_KeyboardEvent& event) {
    SdlState& state = Sdl();
    const bool repeat_of_unseen_press = state.raw_press_repeats && event.repeat == 0;
    state.raw_press_repeats = false;
    const SDL_Scancode scancode = event.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return false;
    }
    bool& held = state.held_at_focus[scancode];
    if (event.type == SDL_KEYUP) {
        held = false;
        return false;  // the release still reaches the window, as a release of a key it never saw
    }
    if (repeat_of_unseen_press) {
        held = true;
    }
    return held;
}

void Translate_Key(const SDL_KeyboardEvent& event) {
    if (Key_Held_From_Before(event)) {
        return;
    }
    const int32_t virtual_key = Sdl_Virtual_Key(event.keysym);
    if (virtual_key == 0) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    // As on Windows, Alt, F10 and keys pressed with Alt held are system keys.
    const bool system = virtual_key == kVkAlt || virtual_key == kVkF10 ||
                        (event.keysym.mod & KMOD_ALT) != 0;
    uint32_t message = down ? WM_KEYDOWN_ : WM_KEYUP_;
    if (system) {
        message = down ? kSysKeyDown : kSysKeyUp;
    }
    // lParam carries the repeat count, scancode and the previous-state bit.
    intptr_t l_param = 1 | (static_cast<intptr_t>(event.keysym.scancode & 0xFF) << 16);
    if (event.repeat != 0 || !down) {
        l_param |= static_cast<intptr_t>(1) << 30;
    }
    Queue(message, static_cast<uintptr_t>(virtual_key), l_param);
}

void Translate_Window(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Queue(WM_SIZE_, 0,
                  static_cast<intptr_t>((static_cast<uint32_t>(event.data2) & 0xFFFF) << 16 |
                                        (static_cast<uint32_t>(event.data1) & 0xFFFF)));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Queue(WM_ACTIVATEAPP_, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            for (bool& held : Sdl().held_at_focus) {
                held = false;
            }
            Queue(WM_ACTIVATEAPP_, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Queue(WM_CLOSE_, 0, 0);
            break;
        default:
            break;
    }
}

}  // namespace

void Sdl_Pump_Events() {
    SdlState& state = Sdl();
    if (!state.video_started) {
        return;
    }
    // A hangup is a termination request like SIGTERM's quit below.
    if (state.hangup_pending != 0) {
        state.hangup_pending = 0;
        if (state.main_window.window != nullptr) {
            Queue(WM_CLOSE_, 0, 0);
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Translate_Key(event.key);
                break;
            case SDL_WINDOWEVENT:
                Translate_Window(event.window);
                break;
            case SDL_SYSWMEVENT:
                Sdl_Key_Repeat_Note(event.syswm.msg);
                break;
            case SDL_MOUSEBUTTONDOWN:
                state.buttons_pressed |= SDL_BUTTON(event.button.button);
                break;
            case SDL_QUIT:
                // A termination request (e.g. SIGTERM) is answered like closing the window.
                if (state.main_window.window != nullptr) {
                    Queue(WM_CLOSE_, 0, 0);
                }
                break;
            default:
                break;
        }
    }
}

bool Message_Peek(PlatformMessage& message) {
    SdlState& state = Sdl();
    if (state.queue.empty()) {
        Sdl_Pump_Events();
    }
    if (state.queue.empty()) {
        return false;
    }
    message = state.queue.front();
    state.queue.pop_front();
    return true;
}

void Message_Translate(const PlatformMessage&) {
    // Character messages are not used by anything here; nothing to add.
}

intptr_t Message_Dispatch(const PlatformMessage& message) {
    const SdlWindowRecord& record = Sdl().main_window;
    if (message.window == nullptr || Sdl_Window(message.window) != record.window ||
        record.procedure == nullptr) {
        return 0;
    }
    return record.procedure(message.window, message.message, message.w_param, message.l_param);
}

void Message_Post_Quit(int32_t exit_code) {
    PlatformMessage quit;
    quit.message = WM_QUIT_;
    quit.w_param = static_cast<uintptr_t>(exit_code);
    quit.time = SDL_GetTicks();
    Sdl().queue.push_back(quit);
}

intptr_t Window_Default_Proc(WindowHandle, uint32_t message, uintptr_t w_param, intptr_t) {
    if (message == WM_SYSCOMMAND_ && (w_param & 0xFFF0) == kScClose) {
        return Sdl_Send(WM_CLOSE_, 0, 0);
    }
    return 0;
}

namespace {

void Hangup_Note(int) { Sdl().hangup_pending = 1; }

}  // namespace

void Sdl_Hangup_Catch() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
        return;  // ignored (nohup) or already someone's: left alone
    }
    struct sigaction hangup {};
    hangup.sa_handler = Hangup_Note;
    sigemptyset(&hangup.sa_mask);
    sigaction(SIGHUP, &hangup, nullptr);
}
