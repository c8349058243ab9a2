// OpenGL 1.1 declarations for the engine, without pulling in an OS header.
#pragma once

#if defined(_WIN32)
#ifndef APIENTRY
#define APIENTRY __stdcall
#define ZERBAVIN_DEFINED_APIENTRY
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#define ZERBAVIN_DEFINED_WINGDIAPI
#endif
#endif

#include <GL/gl.h>

#ifdef ZERBAVIN_DEFINED_APIENTRY
#undef APIENTRY
#undef ZERBAVIN_DEFINED_APIENTRY
#endif
#ifdef ZERBAVIN_DEFINED_WINGDIAPI
#undef WINGDIAPI
#undef ZERBAVIN_DEFINED_WINGDIAPI
#endif

// The browser backend puts its adapter between the engine and WebGL's emulation.
#if defined(__EMSCRIPTEN__)
#include "platform/web/web_gl.h"
#endif

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
