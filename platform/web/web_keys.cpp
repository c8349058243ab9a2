/*
 * Turns a browser key event's code and key strings into Windows-style virtual-key numbers, and
 * picks which numbers the page keeps from the browser. Web_Virtual_Key tries the typed letter
 * first, then a KeyA-style code, then the table. Web_Page_Key builds on it and folds plus and
 * minus onto the keypad numbers. Web_Key_Taken is then asked with that final number. An unknown
 * key gives 0.
 */
#include "platform/web/web_keys.h"

#include <cstring>

namespace {

struct KeyPair {
    const char* code;
    int32_t virtual_key;
};

// Searched in order by exact code string. Left and right keys share one number, for example both
// Shift keys give 16. Letters are absent because they come from the key or from KeyA to KeyZ.
const KeyPair kKeys[] = {
    {"Backspace", 8},       {"Tab", 9},
    {"Enter", 13},          {"NumpadEnter", 13},
    {"ShiftLeft", 16},      {"ShiftRight", 16},
    {"ControlLeft", 17},    {"ControlRight", 17},
    {"AltLeft", 18},        {"AltRight", 18},
    {"Pause", 19},          {"CapsLock", 20},
    {"Escape", 27},         {"Space", 32},
    {"PageUp", 33},         {"PageDown", 34},
    {"End", 35},            {"Home", 36},
    {"ArrowLeft", 37},      {"ArrowUp", 38},
    {"ArrowRight", 39},     {"ArrowDown", 40},
    {"PrintScreen", 44},    {"Insert", 45},
    {"Delete", 46},         {"Digit0", 48},
    {"Digit1", 49},         {"Digit2", 50},
    {"Digit3", 51},         {"Digit4", 52},
    {"Digit5", 53},         {"Digit6", 54},
    {"Digit7", 55},         {"Digit8", 56},
    {"Digit9", 57},         {"MetaLeft", 91},
    {"MetaRight", 92},      {"ContextMenu", 93},
    {"Numpad0", 96},        {"Numpad1", 97},
    {"Numpad2", 98},        {"Numpad3", 99},
    {"Numpad4", 100},       {"Numpad5", 101},
    {"Numpad6", 102},       {"Numpad7", 103},
    {"Numpad8", 104},       {"Numpad9", 105},
    {"NumpadMultiply", 106}, {"NumpadAdd", 107},
    {"NumpadSubtract", 109}, {"NumpadDecimal", 110},
    {"NumpadDivide", 111},  {"F1", 112},
    {"F2", 113},            {"F3", 114},
    {"F4", 115},            {"F5", 116},
    {"F6", 117},            {"F7", 118},
    {"F8", 119},            {"F9", 120},
    {"F10", 121},           {"F11", 122},
    {"F12", 123},           {"NumLock", 144},
    {"ScrollLock", 145},    {"Semicolon", 186},
    {"Equal", 187},         {"Comma", 188},
    {"Minus", 189},         {"Period", 190},
    {"Slash", 191},         {"Backquote", 192},
    {"BracketLeft", 219},   {"Backslash", 220},
    {"BracketRight", 221},  {"Quote", 222},
};

// Upper-cases an ASCII letter. Any other byte gives 0, which callers read as "not a letter".
int32_t Letter(char c) {
    if (c >= 'a' && c <= 'z') {
        return 'A' + (c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return c;
    }
    return 0;
}

// A null text never matches.
bool Is(const char* text, const char* expected) {
    return text != nullptr && std::strcmp(text, expected) == 0;
}

}  // namespace

int32_t Web_Virtual_Key(const char* code, const char* key) {
    // Letters follow the keyboard layout, as Windows' letter codes do; a key
    // that types no Latin letter falls back to its position.
    if (key != nullptr && key[0] != '\0' && key[1] == '\0' && Letter(key[0]) != 0) {
        // For example, a key string "q" gives 81 whatever its physical position.
        return Letter(key[0]);
    }
    if (code == nullptr) {
        return 0;
    }
    // Only "Key" plus exactly one letter qualifies, so "KeyQ" gives 81 when the typed key is no
    // Latin letter.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] != '\0' && code[4] == '\0' &&
        Letter(code[3]) != 0) {
        return Letter(code[3]);
    }
    for (const KeyPair& pair : kKeys) {
        if (std::strcmp(pair.code, code) == 0) {
            return pair.virtual_key;
        }
    }
    return 0;
}

int32_t Web_Page_Key(const char* code, const char* key) {
    constexpr int32_t kVkAdd = 107;
    constexpr int32_t kVkSubtract = 109;
    constexpr int32_t kVkOemPlus = 187;
    constexpr int32_t kVkOemMinus = 189;
    // A laptop has no keypad.
    const int32_t virtual_key = Web_Virtual_Key(code, key);
    // Either test suffices: the Equal key gives 107 even unshifted, and any key that types "+"
    // does too.
    if (virtual_key == kVkOemPlus || Is(key, "+")) {
        return kVkAdd;
    }
    if (virtual_key == kVkOemMinus || Is(key, "-")) {
        return kVkSubtract;
    }
    return virtual_key;
}

// Callers pass the number from Web_Page_Key, so Equal and Minus arrive here as 107 and 109.
bool Web_Key_Taken(int32_t virtual_key) {
    switch (virtual_key) {
        case 27:                                    // Escape ends the toy
        case 32: case 33: case 34: case 35: case 36:  // space, page up/down, end, home scroll
        case 37: case 38: case 39: case 40:         // arrows
        case 65: case 66: case 67: case 68: case 70:  // A B C D F
        case 71: case 83: case 86: case 88: case 90:  // G S V X Z
        case 107: case 109:                         // zoom
            return true;
        default:
            return false;
    }
}
