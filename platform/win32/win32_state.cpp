/*
 * Holds the Win32 backend's one shared state, built on first use.
 */
#include "platform/win32/win32_state.h"

Win32State& Win32() {
    static Win32State state;
    return state;
}
