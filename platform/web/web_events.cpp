// The page's keyboard, pointer and focus events become the window messages of
// the Windows message queue; control goes back to the browser from here.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/web_keys.h"
#include "platform/web/web_state.h"

namespace {

constexpr uint32_t kSysKeyDown = 0x0104;
constexpr uint32_t kSysKeyUp = 0x0105;
constexpr uintptr_t kScClose = 0xF060;
constexpr int32_t kVkAlt = 18;
constexpr int32_t kVkF10 = 121;
constexpr char kCanvas[] = "#canvas";
// Longest stretch of message checks, with nothing presented, before the page gets a turn.
constexpr double kSpinYieldMs = 4.0;

// The canvas takes the keyboard when it is clicked, like a window brought to the front.
EM_JS(void, Web_Canvas_Focus, (), {
    var canvas = Module["canvas"];
    if (canvas && document.activeElement !== canvas) canvas.focus();
});

// Counts the frame (the page can tell when the first one came and how many
// followed) and resolves at the browser's next animation frame, which paints it.
EM_ASYNC_JS(void, Web_Await_Frame, (), {
    if (!Module["framesPresented"]) Module["firstFrameTime"] = performance.now();
    Module["framesPresented"] = (Module["framesPresented"] || 0) + 1;
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});

EM_BOOL On_Key(int event_type, const EmscriptenKeyboardEvent* event, void*) {
    const int32_t virtual_key = Web_Virtual_Key(event->code, event->key);
    if (virtual_key == 0) {
        return EM_FALSE;  // the browser keeps its own keys (F5, F12...)
    }
    const bool down = event_type == EMSCRIPTEN_EVENT_KEYDOWN;
    Web().keys_down[virtual_key] = down;
    // As on Windows, Alt, F10 and keys pressed with Alt held are system keys.
    const bool system = virtual_key == kVkAlt || virtual_key == kVkF10 || event->altKey != 0;
    uint32_t message = down ? WM_KEYDOWN_ : WM_KEYUP_;
    if (system) {
        message = down ? kSysKeyDown : kSysKeyUp;
    }
    // lParam carries the repeat count and the previous-state bit.
    intptr_t l_param = 1;
    if (event->repeat != 0 || !down) {
        l_param |= static_cast<intptr_t>(1) << 30;
    }
    Web_Queue(message, static_cast<uintptr_t>(virtual_key), l_param);
    return EM_TRUE;  // handled: arrows and space do not scroll the page
}

uint32_t Button_Bit(const EmscriptenMouseEvent& event) {
    return event.button < 3 ? 1u << event.button : 0u;
}

EM_BOOL On_Mouse_Move(int, const EmscriptenMouseEvent* event, void*) {
    WebState& state = Web();
    state.mouse.x = static_cast<int32_t>(event->clientX);
    state.mouse.y = static_cast<int32_t>(event->clientY);
    return EM_FALSE;
}

EM_BOOL On_Mouse_Down(int, const EmscriptenMouseEvent* event, void*) {
    WebState& state = Web();
    On_Mouse_Move(0, event, nullptr);
    state.buttons_down |= Button_Bit(*event);
    state.buttons_pressed |= Button_Bit(*event);
    Web_Canvas_Focus();
    return EM_TRUE;  // no text selection or context menu while dragging on the canvas
}

EM_BOOL On_Mouse_Up(int, const EmscriptenMouseEvent* event, void*) {
    On_Mouse_Move(0, event, nullptr);
    Web().buttons_down &= ~Button_Bit(*event);
    return EM_FALSE;
}

EM_BOOL On_Focus(int event_type, const EmscriptenFocusEvent*, void*) {
    WebState& state = Web();
    const bool gained = event_type == EMSCRIPTEN_EVENT_FOCUS;
    if (!gained) {
        // Keys and buttons released elsewhere never reach the page.
        for (bool& key : state.keys_down) {
            key = false;
        }
        state.buttons_down = 0;
    }
    Web_Queue(WM_ACTIVATEAPP_, gained ? 1 : 0, 0);
    return EM_FALSE;
}

// Lets the browser run for a moment when the program has spun on message checks
// without presenting anything (while inactive) for a few milliseconds.
void Spin_Yield() {
    WebState& state = Web();
    if (state.presented) {
        state.presented = false;
        state.last_yield_ms = emscripten_get_now();
        return;
    }
    if (emscripten_get_now() - state.last_yield_ms >= kSpinYieldMs) {
        emscripten_sleep(0);
        state.last_yield_ms = emscripten_get_now();
    }
}

}  // namespace

void Web_Events_Listen() {
    emscripten_set_keydown_callback(kCanvas, nullptr, EM_TRUE, On_Key);
    emscripten_set_keyup_callback(kCanvas, nullptr, EM_TRUE, On_Key);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, On_Mouse_Down);
    // Moves and releases count anywhere, so a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                      On_Mouse_Move);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                    On_Mouse_Up);
    // The page's own focus only: without capture, the canvas's focus changes inside
    // the page do not reach the window's listeners.
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, On_Focus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, On_Focus);
}

void Web_Events_Ignore() {
    emscripten_html5_remove_all_event_listeners();
}

void Web_Yield_Frame() {
    WebState& state = Web();
    Web_Await_Frame();
    state.presented = true;
    state.last_yield_ms = emscripten_get_now();
}

bool Message_Peek(PlatformMessage& message) {
    WebState& state = Web();
    if (state.queue.empty()) {
        Spin_Yield();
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
    if (message.window == nullptr || message.window != Web_Window_Handle()) {
        return 0;
    }
    return Web_Send(message.message, message.w_param, message.l_param);
}

void Message_Post_Quit(int32_t exit_code) {
    PlatformMessage quit;
    quit.message = WM_QUIT_;
    quit.w_param = static_cast<uintptr_t>(exit_code);
    quit.time = static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
    Web().queue.push_back(quit);
}

intptr_t Window_Default_Proc(WindowHandle, uint32_t message, uintptr_t w_param, intptr_t) {
    if (message == WM_SYSCOMMAND_ && (w_param & 0xFFF0) == kScClose) {
        return Web_Send(WM_CLOSE_, 0, 0);
    }
    return 0;
}
