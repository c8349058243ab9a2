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
constexpr int32_t kVkF10 = 121;
constexpr char kCanvas[] = "#canvas";
// Longest wait for a page event while the program presents nothing (inactive or
// hidden): it still turns its loop a few times a second, at almost no cost.
constexpr double kIdleWaitMs = 100.0;
// Longest stretch of start-up work before the browser gets a turn.
constexpr double kBusyMs = 30.0;

// The canvas takes the keyboard when it is clicked, like a window brought to the front.
EM_JS(void, Web_Canvas_Focus, (), {
    var canvas = Module["canvas"];
    if (canvas && document.activeElement !== canvas) canvas.focus();
});

// Counts the frame (the page can tell when the first one came and how many
// followed; it hears of the first) and resolves at the browser's next animation
// frame, which paints it.
EM_ASYNC_JS(void, Web_Await_Frame, (), {
    if (!Module["framesPresented"]) {
        Module["firstFrameTime"] = performance.now();
        if (Module["onFirstFrame"]) Module["onFirstFrame"]();
    }
    Module["framesPresented"] = (Module["framesPresented"] || 0) + 1;
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});

// Resolves when the next page event is queued (Web_Queue wakes it) or after the limit.
EM_ASYNC_JS(void, Web_Await_Event, (double limit_ms), {
    await new Promise(function(resolve) {
        var timer = setTimeout(wake, limit_ms);
        function wake() {
            clearTimeout(timer);
            Module["wakeProgram"] = null;
            resolve();
        }
        Module["wakeProgram"] = wake;
    });
});

// Keys held when the page stops hearing them (focus gone to another window, tab or
// element) read as released: their key-ups would never come.
void Keys_Release() {
    WebState& state = Web();
    for (int32_t key = 0; key < 256; ++key) {
        if (state.keys_down[key]) {
            state.keys_down[key] = false;
            Web_Queue(WM_KEYUP_, static_cast<uintptr_t>(key), 1 | 1 << 30);
        }
    }
    state.buttons_down = 0;
}

EM_BOOL On_Key(int event_type, const EmscriptenKeyboardEvent* event, void*) {
    WebState& state = Web();
    const int32_t virtual_key = Web_Page_Key(event->code, event->key);
    if (virtual_key == 0) {
        return EM_FALSE;
    }
    const bool down = event_type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down) {
        // The browser's shortcuts (Ctrl+R, Alt+Left, Meta+L...) stay the browser's.
        if (event->ctrlKey != 0 || event->altKey != 0 || event->metaKey != 0) {
            return EM_FALSE;
        }
    } else if (!state.keys_down[virtual_key]) {
        return EM_FALSE;  // its key-down went to the browser, or came before the focus
    }
    state.keys_down[virtual_key] = down;
    // lParam carries the repeat count and the previous-state bit.
    intptr_t l_param = 1;
    if (event->repeat != 0 || !down) {
        l_param |= static_cast<intptr_t>(1) << 30;
    }
    // As on Windows, F10 is a system key (Alt and keys with Alt held stay the browser's).
    uint32_t message = down ? WM_KEYDOWN_ : WM_KEYUP_;
    if (virtual_key == kVkF10) {
        message = down ? kSysKeyDown : kSysKeyUp;
    }
    Web_Queue(message, static_cast<uintptr_t>(virtual_key), l_param);
    // The toy's keys and the scrolling ones are kept from the browser; F5, F12,
    // Tab and the rest keep their meaning there.
    return Web_Key_Taken(virtual_key) ? EM_TRUE : EM_FALSE;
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
    state.buttons_held_back |= Button_Bit(*event);
    state.position_reads = 0;
    Web_Canvas_Focus();
    return EM_TRUE;  // no text selection or context menu while dragging on the canvas
}

EM_BOOL On_Mouse_Up(int, const EmscriptenMouseEvent* event, void*) {
    On_Mouse_Move(0, event, nullptr);
    Web().buttons_down &= ~Button_Bit(*event);
    return EM_FALSE;
}

EM_BOOL On_Focus(int event_type, const EmscriptenFocusEvent*, void*) {
    const bool gained = event_type == EMSCRIPTEN_EVENT_FOCUS;
    if (!gained) {
        Keys_Release();
    }
    Web_Queue(WM_ACTIVATEAPP_, gained ? 1 : 0, 0);
    return EM_FALSE;
}

// The canvas gave the keyboard to another part of the page: the program stays
// active (the page still has the focus), but the keys held go up.
EM_BOOL On_Canvas_Blur(int, const EmscriptenFocusEvent*, void*) {
    Keys_Release();
    return EM_FALSE;
}

EM_BOOL On_Visibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden != 0) {
        Keys_Release();
    }
    return EM_FALSE;
}

// An empty message check right after a frame returns at once; one with nothing
// presented since the last waits for the next page event, so an inactive program
// does not spin.
void Idle_Wait() {
    WebState& state = Web();
    if (state.presented) {
        state.presented = false;
        return;
    }
    Web_Await_Event(kIdleWaitMs);
    state.turn_start_ms = emscripten_get_now();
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
    emscripten_set_blur_callback(kCanvas, nullptr, EM_FALSE, On_Canvas_Blur);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, On_Visibility);
    if (Web().close_requested) {
        Web_Queue(WM_CLOSE_, 0, 0);
    }
}

// The page asks the program to end, as closing its window would (exit code 0):
// the page starts it again afterwards, with other files.
// Before the window exists, the request waits for it.
extern "C" EMSCRIPTEN_KEEPALIVE void Web_Close_Request() {
    WebState& state = Web();
    state.close_requested = true;
    if (Web_Window_Handle() != nullptr) {
        Web_Queue(WM_CLOSE_, 0, 0);
    }
}

void Web_Events_Ignore() {
    emscripten_html5_remove_all_event_listeners();
}

void Web_Yield_Frame() {
    Web_Await_Frame();
    Web().presented = true;
    Web().turn_start_ms = emscripten_get_now();
    // The canvas may have been resized meanwhile; the next frame draws at its new size.
    Web_Canvas_Fit();
}

void Web_Nap(double milliseconds) {
    emscripten_sleep(static_cast<unsigned>(milliseconds));
    Web().turn_start_ms = emscripten_get_now();
}

void Web_Yield_If_Busy() {
    if (emscripten_get_now() - Web().turn_start_ms >= kBusyMs) {
        Web_Nap(0.0);
    }
}

bool Message_Peek(PlatformMessage& message) {
    WebState& state = Web();
    if (state.queue.empty()) {
        Idle_Wait();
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
