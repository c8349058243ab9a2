// Program entry in the browser: hands over to the application's WinMain. Its
// result reaches the page as the exit code (Module.onExit).
#include <cstdlib>

#include "platform/platform.h"

int main() {
    char command_line[] = "";
    const int code = WinMain(Module_Get_Handle(), nullptr, command_line, 1);
    // Once the program has waited for the browser, returning from main no longer
    // reaches the page: leave through exit, which tells it the code.
    std::exit(code);
}
