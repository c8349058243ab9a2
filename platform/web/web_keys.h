// The browser backend's one key table: KeyboardEvent.code names and their
// Windows virtual-key codes.
#pragma once

#include <cstdint>

// Virtual-key code of a key event (its `code` and `key` fields), or 0 for keys
// the system has no code for.
int32_t Web_Virtual_Key(const char* code, const char* key);

// The code the toy gets for a key event on the page: Web_Virtual_Key, except that
// the main block's + and - (wherever the layout puts them) zoom like the keypad's.
int32_t Web_Page_Key(const char* code, const char* key);

// Whether the page keeps a key from the browser: the toy's own keys and those
// that would scroll. Every other key keeps its meaning in the browser.
bool Web_Key_Taken(int32_t virtual_key);
