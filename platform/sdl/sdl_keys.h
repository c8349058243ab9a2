// The SDL2 backend's one key table: SDL scancodes and their Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include <cstdint>

// Virtual-key code for a key event, or 0 for keys the system has no code for.
int32_t Sdl_Virtual_Key(const SDL_Keysym& key);
// Scancode of a virtual-key code, or SDL_SCANCODE_UNKNOWN.
SDL_Scancode Sdl_Scancode_Of(int32_t virtual_key);
