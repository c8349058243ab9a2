// <windows.h> for backend files that also see platform.h. The system header
// declares the process entry WinMain with C linkage and mingw-w64 gives the
// application's WinMain of platform.h C linkage too; two C functions of one
// name cannot coexist, so the system's declaration is renamed away here.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WinMain Win32_System_WinMain_Unused
#include <windows.h>
#undef WinMain
