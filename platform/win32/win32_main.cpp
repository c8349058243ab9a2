// Process entry on Windows. mingw-w64 gives any function named WinMain the C
// symbol the runtime starts, so the application's WinMain cannot share it with
// a system-typed one here; the runtime's other entry, main, takes its place and
// hands over what the system would pass to WinMain.
#include "platform/win32/win32_state.h"

namespace {

// The command line without the program's name, as WinMain receives it.
char* Arguments(char* line) {
    bool quoted = false;
    while (*line != '\0' && (quoted || (*line != ' ' && *line != '\t'))) {
        if (*line == '"') {
            quoted = !quoted;
        }
        ++line;
    }
    while (*line == ' ' || *line == '\t') {
        ++line;
    }
    return line;
}

int Show_Command() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

}  // namespace

int main() {
    return WinMain(Module_Get_Handle(), nullptr, Arguments(GetCommandLineA()), Show_Command());
}
