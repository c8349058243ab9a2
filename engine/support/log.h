// The rich-text diagnostic log: one coloured, optionally time-stamped record per call.
#pragma once

#include <cstdio>

// Program-wide log stream; null means logging is off.
extern FILE* g_log_file;

enum LogColour { kLogSuccess = 0, kLogFailure = 1, kLogGreen = 2, kLogBlue = 3 };

// create true: a new file with the rich-text header; false: append to an existing one.
// Null when path is null or the file cannot be opened.
FILE* Log_Open(const char* path, bool create);

// Does nothing when stream or format is null. Messages longer than 1023 bytes are cut.
void Log_Write(FILE* stream, int colour, bool stamp, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;
