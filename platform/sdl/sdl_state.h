// State of the SDL2 backend, shared by its files and nowhere else.
#pragma once

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/platform.h"

struct SdlWindowRecord {
    SDL_Window* window = nullptr;
    WindowProcedure procedure = nullptr;
};

struct SdlState {
    SdlState() = default;
    ~SdlState();
    SdlState(const SdlState&) = delete;
    SdlState& operator=(const SdlState&) = delete;

    bool video_started = false;
    bool video_failed = false;  // no display could be opened; not tried again
    std::map<std::string, WindowProcedure> classes;  // registered class name -> procedure
    SdlWindowRecord main_window;                      // the backend serves one window
    std::deque<PlatformMessage> queue;                // translated, not yet taken
    int32_t cursor_count = 0;
    uint32_t buttons_pressed = 0;  // mouse buttons pressed since the last query, by SDL mask
    SDL_Joystick* joysticks[16] = {};
    // While a message box is up: the pipe to its guard (see sdl_message_box.cpp).
    volatile int box_guard_descriptor = -1;
    volatile sig_atomic_t box_interrupted = 0;  // a termination request came while it was up
    // Set once a termination request closed a box; later boxes answer at once.
    bool termination_requested = false;
    // A hangup (the terminal closed) came; answered like SDL's quit for SIGTERM.
    volatile sig_atomic_t hangup_pending = 0;
    // Keys already down when the window got the focus, by scancode: SDL reports
    // their repeats as presses, which they are not, until their release.
    bool held_at_focus[SDL_NUM_SCANCODES] = {};
    // The system's key codes down when the window got the focus and not
    // released since (see sdl_key_repeat.cpp), and whether the raw press just
    // seen was one of them, repeated.
    bool raw_held_at_focus[256] = {};
    bool raw_press_repeats = false;
};

SdlState& Sdl();
// Starts SDL's video subsystem on a real display, once; false (with the
// reason on stderr, given once) when none can be opened.
bool Sdl_Start_Video();
// The handle the engine sees for an SDL window, and back.
WindowHandle Sdl_Handle(SDL_Window* window);
SDL_Window* Sdl_Window(WindowHandle window);
// Calls the window procedure synchronously, as the system does during window calls.
intptr_t Sdl_Send(uint32_t message, uintptr_t w_param, intptr_t l_param);
// Moves SDL's pending events into the message queue.
void Sdl_Pump_Events();
// Has SIGHUP end the program as SIGTERM does, unless it is ignored (nohup).
void Sdl_Hangup_Catch();
// Asks SDL for the raw system events that tell a key's repeat from its press.
void Sdl_Key_Repeat_Start();
// Notes a raw system event; see SdlState::raw_press_repeats.
void Sdl_Key_Repeat_Note(const SDL_SysWMmsg* message);
