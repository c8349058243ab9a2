// Definition order is construction order; destruction runs in reverse, the window last.
#include "app/globals.h"

CKestruneWindow g_window(10.0f, 125.0f, nullptr);
CKestruneCamera g_camera;
CKestruneInput g_input(0);
CKestruneModel g_eye_left;
CKestruneModel g_eye_right;
CKestruneModel g_face;
CKestruneTimer g_timer;
