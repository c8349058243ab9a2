// One frame: the face and eyes through the camera, then the two captions.
#include "app/globals.h"
#include "platform/gl.h"

namespace {
constexpr const char kSecondCaption[] = "zerbavin.example.org";
}

void Scene_Draw() {
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Setting the clear colour after glClear affects the next frame's clear, not this one.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The matrix is T·Ry·Rx, so vertices are tilted by rotation.x, then turned by rotation.y, then
    // moved by the translation: the scene turns about its own origin.
    glTranslatef(g_camera.translation.x, g_camera.translation.y, g_camera.translation.z);
    glRotatef(g_camera.rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(g_camera.rotation.x, 1.0f, 0.0f, 0.0f);

    g_face.Model_Draw(-1, -1, true);
    g_eye_left.Model_Draw(-1, -1, true);
    g_eye_right.Model_Draw(-1, -1, true);

    // The captions come after the three models, between Overlay_Begin and Overlay_End.
    g_window.Overlay_Begin(0);
    g_window.Font_Print(2.0f, 3.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0, 0, "Zerbavin");
    g_window.Font_Print(98.0f, 3.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0, 1, kSecondCaption);
    g_window.Overlay_End();
}
