// Message boxes, clocks and files on Win32.
#include "platform/win32/win32_state.h"

#include <intrin.h>
#include <mmsystem.h>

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

bool File_Exists(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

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

// The hold is the open handle itself: it shares reading and writing with the
// loaders but not deletion, so nobody can delete the file while it is held.
FileHoldHandle File_Create_Held(const char* path) {
    if (path == nullptr) {
        return nullptr;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : reinterpret_cast<FileHoldHandle>(file);
}

bool File_Held_Delete(FileHoldHandle hold, const char* path) {
    if (hold != nullptr) {
        CloseHandle(reinterpret_cast<HANDLE>(hold));
    }
    return path != nullptr && DeleteFileA(path) != 0;
}

// A file some process still holds open cannot be deleted: the removal is the test.
bool File_Delete_Unheld(const char* path) { return path != nullptr && DeleteFileA(path) != 0; }
