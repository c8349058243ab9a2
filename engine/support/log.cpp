/*
 * Writes the diagnostic log as rich text. Log_Open either starts a new file with the font and
 * colour header or appends to a file that already has one. Log_Write then adds one record per
 * call: a colour switch, an optional time stamp, the message, a return to the default colour and a
 * paragraph break. Each write is flushed, so records reach the file as they are made.
 */
#include "engine/support/log.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

FILE* g_log_file = nullptr;

namespace {

const char kHeaderFonts[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 "
    "Courier New;}{\\f1\\fnil\\fcharset0 Courier New;}}";
const char kHeaderColours[] =
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green128\\blue0;"
    "\\red0\\green0\\blue255;}{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1\\pard\\fs20";

// Unknown colours add no switch, so their record stays in the default colour that the previous
// record ended on.
const char* Colour_Prefix(int colour) {
    switch (colour) {
        case kLogSuccess: return " \\cf1\\f0";
        case kLogFailure: return " \\cf2\\f0";
        case kLogGreen: return " \\cf3\\f0";
        case kLogBlue: return " \\cf4\\f0";
        default: return "";
    }
}

}  // namespace

FILE* Log_Open(const char* path, bool create) {
    if (path == nullptr) {
        return nullptr;
    }
    FILE* stream = std::fopen(path, create ? "w" : "a");
    if (stream == nullptr) {
        return nullptr;
    }
    if (create) {
        std::fputs(kHeaderFonts, stream);
        std::fputs(kHeaderColours, stream);
        std::fflush(stream);
    }
    return stream;
}

void Log_Write(FILE* stream, int colour, bool stamp, const char* format, ...) {
    if (stream == nullptr || format == nullptr) {
        return;
    }
    // vsnprintf cuts at 1023 bytes and always terminates.
    char message[1024] = {};
    va_list values;
    va_start(values, format);
    std::vsnprintf(message, sizeof message, format, values);
    va_end(values);

    // A backslash would start a rich-text control word, so turning each one into a slash keeps
    // message text such as Windows paths literal.
    for (char* c = message; *c != '\0'; ++c) {
        if (*c == '\\') {
            *c = '/';
        }
    }

    char time_stamp[32] = {};
    if (stamp) {
        const std::time_t now = std::time(nullptr);
        // localtime can return null; the stamp then stays empty and the record is still written.
        const std::tm* local = std::localtime(&now);
        if (local != nullptr) {
            std::strftime(time_stamp, sizeof time_stamp, "[%b-%d][%H:%M:%S] ", local);
        }
    }

    std::fputs(Colour_Prefix(colour), stream);
    std::fprintf(stream, "%s%s\\cf0\\f1\\par", time_stamp, message);
    std::fflush(stream);
}
