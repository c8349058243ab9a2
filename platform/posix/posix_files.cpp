// The file functions of the seam for the POSIX backends (SDL on Linux, and the
// browser's in-memory file system, where a hold never meets another process).
#include <cstdint>

#include "platform/platform.h"
#include "platform/posix/posix_files.h"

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
