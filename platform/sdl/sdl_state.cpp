#include "platform/sdl/sdl_state.h"

#include <cstdio>

SdlState& Sdl() {
    static SdlState state;
    return state;
}

bool Sdl_Start_Video() {
    SdlState& state = Sdl();
    if (state.video_started) {
        return true;
    }
    // A close request is answered once, as the window's close; SDL would also
    // post a quit for the last window closed. Signals still post their quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zerbavin: cannot open the display: %s\n", SDL_GetError());
        return false;
    }
    state.video_started = true;
    // A count lowered before the display was open takes effect now.
    SDL_ShowCursor(state.cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

WindowHandle Sdl_Handle(SDL_Window* window) { return reinterpret_cast<WindowHandle>(window); }

SDL_Window* Sdl_Window(WindowHandle window) { return reinterpret_cast<SDL_Window*>(window); }

intptr_t Sdl_Send(uint32_t message, uintptr_t w_param, intptr_t l_param) {
    const SdlWindowRecord& record = Sdl().main_window;
    if (record.procedure == nullptr) {
        return 0;
    }
    return record.procedure(Sdl_Handle(record.window), message, w_param, l_param);
}

SdlState::~SdlState() {
    for (SDL_Joystick*& joystick : joysticks) {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
            joystick = nullptr;
        }
    }
    SDL_Quit();
}
