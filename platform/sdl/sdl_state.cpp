#include "platform/sdl/sdl_state.h"

#include <cstdio>
#include <string>

SdlState& Sdl() {
    static SdlState state;
    return state;
}

namespace {

// SDL falls back to drivers that draw nowhere when no display opens, and the
// program would then run unseen; those are used only when asked for by name.
bool Draws_Nowhere(const char* driver) {
    return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
           SDL_strcmp(driver, "evdev") == 0;
}

// Without XDG_RUNTIME_DIR (or an explicit socket) libwayland cannot connect
// and says so on stderr in words that hide the real reason.
bool Wayland_Reachable() {
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    return SDL_getenv("XDG_RUNTIME_DIR") != nullptr || SDL_getenv("WAYLAND_SOCKET") != nullptr ||
           (display != nullptr && display[0] == '/');
}

// The drivers worth trying, in SDL's order, as SDL's comma-separated list.
std::string Display_Drivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || Draws_Nowhere(driver) ||
            (SDL_strcmp(driver, "wayland") == 0 && !Wayland_Reachable())) {
            continue;
        }
        list += list.empty() ? "" : ",";
        list += driver;
    }
    return list;
}

bool Give_Up(SdlState& state, const char* reason) {
    std::fprintf(stderr, "zerbavin: cannot open a display: %s (DISPLAY is %s)\n", reason,
                 SDL_getenv("DISPLAY") != nullptr ? "set" : "not set");
    state.video_failed = true;
    return false;
}

}  // namespace

bool Sdl_Start_Video() {
    SdlState& state = Sdl();
    if (state.video_started) {
        return true;
    }
    if (state.video_failed) {
        return false;  // the reason was given the first time
    }
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        const std::string drivers = Display_Drivers();
        if (drivers.empty()) {
            return Give_Up(state, "no display driver can reach one");
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // A close request is answered once, as the window's close; SDL would also
    // post a quit for the last window closed. Signals still post their quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Give_Up(state, SDL_GetError());
    }
    state.video_started = true;
    // SDL turns SIGTERM and SIGINT into its quit; the hangup of a closed terminal joins them.
    Sdl_Hangup_Catch();
    Sdl_Key_Repeat_Start();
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
