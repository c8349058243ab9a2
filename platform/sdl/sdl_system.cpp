// Clocks and files for the SDL2 backend.
#include <cstdint>
#include <cstdio>
#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/posix/posix_files.h"
#include "platform/sdl/sdl_state.h"

bool Clock_Has_Performance_Counter() { return SDL_GetPerformanceFrequency() > 0; }

uint32_t Clock_Read_Ticks() {
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<uint32_t>(__rdtsc());
#else
    return static_cast<uint32_t>(SDL_GetPerformanceCounter());
#endif
}

uint32_t Clock_Milliseconds() { return SDL_GetTicks(); }

int64_t Clock_Calendar_Seconds() { return static_cast<int64_t>(std::time(nullptr)); }

bool File_Exists(const char* path) { return Posix_Regular_File(path); }

bool File_Delete(const char* path) { return path != nullptr && unlink(path) == 0; }

bool File_Create_New(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const int descriptor = open(path, O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

// The handle carries the descriptor plus one, so that descriptor 0 is not null.
FileHoldHandle File_Create_Held(const char* path) {
    const int descriptor = Posix_Create_Held(path);
    return descriptor < 0 ? nullptr : reinterpret_cast<FileHoldHandle>(intptr_t{descriptor} + 1);
}

bool File_Held_Delete(FileHoldHandle hold, const char* path) {
    const int descriptor = hold == nullptr ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(hold) - 1);
    return Posix_Held_Delete(descriptor, path);
}

bool File_Delete_Unheld(const char* path) { return Posix_Delete_Unheld(path); }
