#include "platform/web/web_state.h"

#include <emscripten.h>

namespace {

// Ends the program's wait for a page event, if it is waiting (web_events.cpp).
EM_JS(void, Web_Wake, (), {
    if (Module["wakeProgram"]) Module["wakeProgram"]();
});

}  // namespace

WebState& Web() {
    static WebState state;
    return state;
}

WindowHandle Web_Window_Handle() {
    WebState& state = Web();
    // Any stable non-null address names the one canvas.
    return state.window_exists ? reinterpret_cast<WindowHandle>(&state) : nullptr;
}

intptr_t Web_Send(uint32_t message, uintptr_t w_param, intptr_t l_param) {
    WebState& state = Web();
    if (state.procedure == nullptr || !state.window_exists) {
        return 0;
    }
    return state.procedure(Web_Window_Handle(), message, w_param, l_param);
}

void Web_Queue(uint32_t message, uintptr_t w_param, intptr_t l_param) {
    WebState& state = Web();
    PlatformMessage entry;
    entry.window = Web_Window_Handle();
    entry.message = message;
    entry.w_param = w_param;
    entry.l_param = l_param;
    entry.time = static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
    entry.point = state.mouse;
    state.queue.push_back(entry);
    Web_Wake();
}
