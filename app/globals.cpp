// Definition order is construction order; destruction runs in reverse, the window last.
#include "app/globals.h"

#if defined(ZERBAVIN_GLOBALS_AT_ENTRY)
#include <cstdlib>
#include <memory>

namespace {

// Members are built in declaration order and destroyed in reverse.
struct Globals {
    CKestruneWindow window{10.0f, 125.0f, nullptr};
    CKestruneCamera camera;
    CKestruneInput input{0};
    CKestruneModel eye_left;
    CKestruneModel eye_right;
    CKestruneModel face;
    CKestruneTimer timer;
};

// Room for the globals with static storage; nothing lives in it until Globals_Create.
union GlobalsRoom {
    GlobalsRoom() {}
    ~GlobalsRoom() {}
    Globals globals;
};

GlobalsRoom room;

void Globals_Destroy() { std::destroy_at(&room.globals); }

}  // namespace

CKestruneWindow& g_window = room.globals.window;
CKestruneCamera& g_camera = room.globals.camera;
CKestruneInput& g_input = room.globals.input;
CKestruneModel& g_eye_left = room.globals.eye_left;
CKestruneModel& g_eye_right = room.globals.eye_right;
CKestruneModel& g_face = room.globals.face;
CKestruneTimer& g_timer = room.globals.timer;

void Globals_Create() {
    std::construct_at(&room.globals);
    // Registered after everything the constructors started, so it runs before their clean-up.
    std::atexit(Globals_Destroy);
}
#else
CKestruneWindow g_window(10.0f, 125.0f, nullptr);
CKestruneCamera g_camera;
CKestruneInput g_input(0);
CKestruneModel g_eye_left;
CKestruneModel g_eye_right;
CKestruneModel g_face;
CKestruneTimer g_timer;
#endif
