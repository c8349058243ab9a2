// Clocks for the SDL2 backend (its files are platform/posix/posix_files.cpp).
#include <cstdint>
#include <cstdio>
#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/sdl/sdl_state.h"

// A counter exists only when SDL reports a non-zero frequency.
bool Clock_Has_Performance_Counter() { return SDL_GetPerformanceFrequency() > 0; }

// Only the low 32 bits are kept, so readings wrap and callers must compare differences.
uint32_t Clock_Read_Ticks() {
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<uint32_t>(__rdtsc());
#else
    return static_cast<uint32_t>(SDL_GetPerformanceCounter());
#endif
}

// Milliseconds since SDL started.
uint32_t Clock_Milliseconds() { return SDL_GetTicks(); }

int64_t Clock_Calendar_Seconds() { return static_cast<int64_t>(std::time(nullptr)); }

