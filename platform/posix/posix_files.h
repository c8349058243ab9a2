// File checks, exclusive creation and holds shared by the POSIX backends (SDL
// and the scripted one). A hold is an advisory lock (flock) on an open
// descriptor: the kernel drops it when the process dies, however it dies, so a
// file nobody can lock is in use and one that can be locked is a leftover.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

inline bool Posix_Regular_File(const char* path) {
    struct stat info {};
    return path != nullptr && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The held descriptor, or -1.
inline int Posix_Create_Held(const char* path) {
    if (path == nullptr) {
        return -1;
    }
    // Another process may sweep the new file away between the create and the
    // lock; it only deletes what it has locked itself, so once we hold the lock
    // and the path still names our file, nobody can take it any more. A file
    // lost that way is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int descriptor = open(path, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            return -1;
        }
        struct stat mine {};
        struct stat named {};
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &mine) == 0 &&
            lstat(path, &named) == 0 && mine.st_dev == named.st_dev &&
            mine.st_ino == named.st_ino) {
            return descriptor;
        }
        close(descriptor);
    }
    return -1;
}

inline bool Posix_Held_Delete(int descriptor, const char* path) {
    // Unlinked while still locked, so no sweeper can mistake it for a leftover.
    const bool deleted = path != nullptr && unlink(path) == 0;
    if (descriptor >= 0) {
        close(descriptor);
    }
    return deleted;
}

inline bool Posix_Delete_Unheld(const char* path) {
    if (path == nullptr) {
        return false;
    }
    // Non-blocking and not following links: a pipe or a link planted under a
    // copy's name must neither hang the sweep nor delete anything elsewhere.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat locked {};
    struct stat named {};
    bool deleted = false;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &locked) == 0 &&
        S_ISREG(locked.st_mode) && lstat(path, &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
        deleted = unlink(path) == 0;
    }
    close(descriptor);
    return deleted;
}
