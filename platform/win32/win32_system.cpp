// Message boxes, clocks and files on Win32.
#include "platform/win32/win32_state.h"

#include <intrin.h>
#include <mmsystem.h>
#include <shlwapi.h>

#include <ctime>

int32_t Message_Box(const char* text, const char* caption, uint32_t type) {
    return MessageBoxA(nullptr, text, caption, type);
}

bool Clock_Has_Performance_Counter() {
    LARGE_INTEGER count{};
    return QueryPerformanceCounter(&count) != 0;
}

uint32_t Clock_Read_Ticks() { return static_cast<uint32_t>(__rdtsc()); }

uint32_t Clock_Milliseconds() { return timeGetTime(); }

int64_t Clock_Calendar_Seconds() { return static_cast<int64_t>(std::time(nullptr)); }

bool File_Exists(const char* path) { return path != nullptr && PathFileExistsA(path) != 0; }

bool File_Delete(const char* path) { return path != nullptr && DeleteFileA(path) != 0; }

bool File_Create_New(const char* path) {
    if (path == nullptr) {
        return false;
    }
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}
