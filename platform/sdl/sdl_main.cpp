// Process entry on SDL systems: hands over to the application's WinMain.
#include <string>

#include "platform/platform.h"

int main(int argc, char** argv) {
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        command_line += i > 1 ? " " : "";
        command_line += argv[i];
    }
    return WinMain(Module_Get_Handle(), nullptr, command_line.data(), 1);
}
