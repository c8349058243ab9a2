// The application's long-lived objects.
#pragma once

#include "engine/assets/model.h"
#include "engine/support/timer.h"
#include "engine/support/vector.h"
#include "engine/window/input.h"
#include "engine/window/window.h"

// The view: rotation in degrees (x tilts, y turns), translation.z the zoom distance.
class CKestruneCamera {
public:
    Vector3 rotation;
    Vector3 translation;
};

#if defined(ZERBAVIN_GLOBALS_AT_ENTRY)
// Where the program may not wait before its entry point (a browser cannot paint
// while static constructors run, and the timer spins for a second or two), the
// globals are built by Globals_Create at the start of WinMain, in the same order,
// and destroyed in reverse at exit.
extern CKestruneWindow& g_window;
extern CKestruneCamera& g_camera;
extern CKestruneInput& g_input;
extern CKestruneModel& g_eye_left;
extern CKestruneModel& g_eye_right;
extern CKestruneModel& g_face;
extern CKestruneTimer& g_timer;

void Globals_Create();
#else
extern CKestruneWindow g_window;
extern CKestruneCamera g_camera;
extern CKestruneInput g_input;
extern CKestruneModel g_eye_left;
extern CKestruneModel g_eye_right;
extern CKestruneModel g_face;
extern CKestruneTimer g_timer;
#endif

void Scene_Reset();
void Resources_Load();
void Controls_Update();
void Mouse_Update();
void Scene_Draw();
