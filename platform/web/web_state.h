// State of the browser backend, shared by its files and nowhere else.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/platform.h"

struct GLFWwindow;

struct WebState {
    std::map<std::string, WindowProcedure> classes;  // registered class name -> procedure
    WindowProcedure procedure = nullptr;              // the one window's procedure
    bool window_exists = false;
    GLFWwindow* gl_window = nullptr;                  // carries the WebGL context
    std::deque<PlatformMessage> queue;                // translated, not yet taken
    int32_t cursor_count = 0;
    int32_t client_width = 0;                         // the size the program asked for
    int32_t client_height = 0;
    PlatformPoint mouse;                              // last pointer position in the viewport
    uint32_t buttons_down = 0;     // by DOM button number: bit 0 left, 1 middle, 2 right
    uint32_t buttons_pressed = 0;  // pressed since the last query, same bits
    // Presses not shown yet: a press is seen only after the program has read the
    // pointer position it came with, so a pointer landing on the canvas with the
    // button down does not count as a drag.
    uint32_t buttons_held_back = 0;
    int32_t position_reads = 0;    // pointer reads since the oldest held-back press
    bool keys_down[256] = {};      // by virtual-key code, as given to the program
    bool presented = true;         // a frame was presented since the last empty peek
    double last_calendar_ms = -1.0;  // when the calendar clock was last read
    double turn_start_ms = 0.0;      // when the program last got control back from the browser
    bool close_requested = false;    // the page asked the program to end
};

WebState& Web();
// The handle the engine sees for the canvas, null while there is none.
WindowHandle Web_Window_Handle();
// Calls the window procedure synchronously, as the system does during window calls.
intptr_t Web_Send(uint32_t message, uintptr_t w_param, intptr_t l_param);
// Adds a message for the window to the queue.
void Web_Queue(uint32_t message, uintptr_t w_param, intptr_t l_param);
// Starts listening to the page's keyboard, pointer and focus events.
void Web_Events_Listen();
// Stops listening, when the canvas is given up.
void Web_Events_Ignore();
// Gives control back to the browser until its next animation frame.
void Web_Yield_Frame();
// Gives the browser a turn when the program has kept it busy for long: start-up
// work (context, images, textures) must not freeze the page.
void Web_Yield_If_Busy();
// Gives the browser a turn of at least this long.
void Web_Nap(double milliseconds);
// Makes the drawing buffer follow the canvas's size on the page and the device
// pixel ratio; the program keeps its client size (the viewport is scaled).
void Web_Canvas_Fit();
// Scales every viewport the program sets by these factors (web_gl.cpp).
void Web_Gl_Scale(double x, double y);
