// Files in the browser: the in-memory file system the page preloads data/ into.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

bool File_Exists(const char* path) {
    struct stat info {};
    return path != nullptr && stat(path, &info) == 0;
}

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
