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

extern CKestruneWindow g_window;
extern CKestruneCamera g_camera;
extern CKestruneInput g_input;
extern CKestruneModel g_eye_left;
extern CKestruneModel g_eye_right;
extern CKestruneModel g_face;
extern CKestruneTimer g_timer;

void Scene_Reset();
void Resources_Load();
void Controls_Update();
void Mouse_Update();
void Scene_Draw();
