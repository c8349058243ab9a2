// The running side of the window object: window procedure, message pump,
// viewport and projection, cursor position.
#include <cmath>

#include "engine/window/window.h"
#include "platform/gl.h"

namespace {

constexpr float kPi = 3.1415927f;

// For example, l_param 0x025801E0 gives low word 480 and high word 600, the width and height
// passed on WM_SIZE_.
uint32_t Low_Word(uintptr_t value) { return static_cast<uint32_t>(value & 0xFFFF); }
uint32_t High_Word(uintptr_t value) { return static_cast<uint32_t>((value >> 16) & 0xFFFF); }

}  // namespace

intptr_t Window_Proc(WindowHandle window, uint32_t message, uintptr_t w_param, intptr_t l_param) {
    // Messages are routed to the last constructed window object, not looked up from the window
    // argument. Until one exists, everything gets default handling.
    CKestruneWindow* const self = g_current_window;
    if (self == nullptr) {
        return Window_Default_Proc(window, message, w_param, l_param);
    }
    switch (message) {
        case WM_SIZE_:
            self->GL_Resize_Scene(static_cast<int32_t>(Low_Word(static_cast<uintptr_t>(l_param))),
                                  static_cast<int32_t>(High_Word(static_cast<uintptr_t>(l_param))));
            return 0;
        case WM_ACTIVATE_:
            return 0;
        case WM_CLOSE_:
            Message_Post_Quit(0);
            return 0;
        case WM_ACTIVATEAPP_:
            self->active = Low_Word(w_param) != 0;
            return 0;
        case WM_KEYDOWN_:
        case WM_KEYUP_:
            // The array has one entry per virtual-key code 0..255; anything else is ignored.
            if (w_param < 256) {
                self->keys[w_param] = message == WM_KEYDOWN_ ? 1 : 0;
            }
            return 0;
        case WM_SYSCOMMAND_:
            // Returning 0 here keeps these two system commands from reaching default handling. All
            // others fall through to it.
            if (w_param == SC_SCREENSAVE_ || w_param == SC_MONITORPOWER_) {
                return 0;
            }
            break;
        default:
            break;
    }
    return Window_Default_Proc(window, message, w_param, l_param);
}

void CKestruneWindow::Messages_Process() {
    // At most one message is handled per call. WM_QUIT_ sets done and is neither translated nor
    // dispatched.
    if (!Message_Peek(msg)) {
        return;
    }
    if (msg.message == WM_QUIT_) {
        done = true;
        return;
    }
    Message_Translate(msg);
    Message_Dispatch(msg);
}

void CKestruneWindow::GL_Set_Perspective(float fovy_degrees, float aspect) {
    // fovy * pi / 360 is half the field of view in radians. For fovy 45 and near 10, top = 10 *
    // tan(22.5°) ≈ 4.14, and at aspect 4/3 right ≈ 5.52.
    const float top = near_plane * std::tan(fovy_degrees * kPi / 360.0f);
    const float right = top * aspect;
    glFrustum(-right, right, -top, top, near_plane, far_plane);
}

void CKestruneWindow::GL_Resize_Scene(int32_t width_, int32_t height_) {
    // A zero height would divide by zero in the aspect ratio below.
    if (height_ == 0) {
        height_ = 1;
    }
    glViewport(0, 0, width_, height_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GL_Set_Perspective(45.0f, static_cast<float>(width_) / static_cast<float>(height_));
    // Leaves the modelview matrix current and reset, which later drawing starts from.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

PlatformPoint& CKestruneWindow::Cursor_Get_Position(PlatformPoint& point) {
    Cursor_Get_Screen_Position(point);
    // The caller's point is filled with screen coordinates, converted in place to window_handle's
    // client coordinates, and returned by reference.
    Point_Screen_To_Client(window_handle, point);
    return point;
}
