/*
 * Translates between SDL key events and Windows virtual-key codes in both directions. Letters are
 * matched through their key symbol, so they follow the active keyboard layout; every other key is
 * found by a linear search of one table of scancode and code pairs. Where several scancodes share
 * one code, such as both Shift keys for 16, the search from code to scancode returns the first
 * pair listed.
 */
#include "platform/sdl/sdl_keys.h"

namespace {

struct KeyPair {
    SDL_Scancode scancode;
    int32_t virtual_key;
};

// Letters and digits come first so that they can be found by their key code as well.
const KeyPair kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 8},     {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},       {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},       {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},        {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},         {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},        {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},       {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},       {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},          {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},         {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},        {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},  {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},       {SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_1, 49},            {SDL_SCANCODE_2, 50},
    {SDL_SCANCODE_3, 51},            {SDL_SCANCODE_4, 52},
    {SDL_SCANCODE_5, 53},            {SDL_SCANCODE_6, 54},
    {SDL_SCANCODE_7, 55},            {SDL_SCANCODE_8, 56},
    {SDL_SCANCODE_9, 57},            {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},         {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_KP_0, 96},         {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},         {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},        {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},        {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},        {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},   {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},          {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},          {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},          {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},          {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},         {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},         {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145},  {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},      {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},       {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},       {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},
};

}  // namespace

int32_t Sdl_Virtual_Key(const SDL_Keysym& key) {
    // Letters follow the keyboard layout, as Windows' letter codes do.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return 'A' + (key.sym - SDLK_a);
    }
    // When the layout gives a letter key a symbol outside a to z, the key's position decides the
    // letter instead.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return 'A' + (key.scancode - SDL_SCANCODE_A);
    }
    // Keys missing from the table give 0, which Translate_Key drops without queueing a message.
    for (const KeyPair& pair : kKeys) {
        if (pair.scancode == key.scancode) {
            return pair.virtual_key;
        }
    }
    return 0;
}

SDL_Scancode Sdl_Scancode_Of(int32_t virtual_key) {
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
        // The letter is looked up through the current layout, giving the scancode of whichever key
        // types it; this may be SDL_SCANCODE_UNKNOWN when no key does.
        return SDL_GetScancodeFromKey(SDLK_a + (virtual_key - 'A'));
    }
    // The first pair wins: 13 gives SDL_SCANCODE_RETURN, never KP_ENTER, and 16 gives the left
    // Shift only, so Key_Get_Async_State reads just that one scancode for such codes.
    for (const KeyPair& pair : kKeys) {
        if (pair.virtual_key == virtual_key) {
            return pair.scancode;
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}
