// The browser backend's one key table: KeyboardEvent.code names and their
// Windows virtual-key codes.
#pragma once

#include <cstdint>

// Virtual-key code of a key event (its `code` and `key` fields), or 0 for keys
// the system has no code for.
int32_t Web_Virtual_Key(const char* code, const char* key);
