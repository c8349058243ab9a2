// Whether a key press SDL reports is really the system's repeat of a key held
// since before the window had the focus. X repeats a held key with presses
// alone, sent to whichever window has the focus; SDL, not knowing the key was
// down, reports the first one it sees as a new press. X tells the keys down at
// focus-in in a keymap notice, which SDL passes on (as SDL_SYSWMEVENT, ahead
// of its own events) together with the raw presses and releases.
#include <SDL_syswm.h>

#include "platform/sdl/sdl_state.h"

void Sdl_Key_Repeat_Start() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

void Sdl_Key_Repeat_Note(const SDL_SysWMmsg* message) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) {
        return;
    }
    SdlState& state = Sdl();
    const XEvent& event = message->msg.x11.event;
    switch (event.type) {
        case KeymapNotify:
            for (unsigned int code = 0; code < 256; ++code) {
                state.raw_held_at_focus[code] =
                    (static_cast<unsigned char>(event.xkeymap.key_vector[code / 8]) >> (code % 8) & 1) != 0;
            }
            break;
        case KeyPress:
            state.raw_press_repeats = state.raw_held_at_focus[event.xkey.keycode & 0xFF];
            break;
        case KeyRelease:
            state.raw_held_at_focus[event.xkey.keycode & 0xFF] = false;
            break;
        case FocusOut:
            for (bool& held : state.raw_held_at_focus) {
                held = false;
            }
            break;
        default:
            break;
    }
#else
    static_cast<void>(message);  // other systems' drivers repeat held keys inside SDL
#endif
}
