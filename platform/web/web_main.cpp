// Program entry in the browser: hands over to the application's WinMain. Its
// result reaches the page as the exit code (Module.onExit).
#include "platform/platform.h"

int main() {
    char command_line[] = "";
    return WinMain(Module_Get_Handle(), nullptr, command_line, 1);
}
