// Per-frame keyboard and mouse controls: eyes, zoom, face features, head turn.
#include "app/globals.h"

namespace {

constexpr int32_t kVkLeft = 37;
constexpr int32_t kVkUp = 38;
constexpr int32_t kVkRight = 39;
constexpr int32_t kVkDown = 40;
constexpr int32_t kVkAdd = 107;
constexpr int32_t kVkSubtract = 109;

constexpr float kEyeDegreesPerSecond = 80.0f;
constexpr float kZoomPerSecond = 100.0f;
constexpr float kNearest = -15.0f;
constexpr float kFarthest = -100.0f;
constexpr float kFeatureSpeed = 2.0f;
constexpr float kHeadTurnPerPixel = 100.0f;

// A nonzero entry in the window's key table counts as held.
bool Key(int32_t code) { return g_window.keys[code] != 0; }

// Adds a step to one face vertex; vertices the loaded face lacks are left alone.
void Move_Face_Vertex(int32_t index, const Vector3& step) {
    // The feature table's indices are fixed while the face comes from a file, so an index that is
    // negative or at or past vertex_count changes nothing.
    if (index >= 0 && index < g_face.vertex_count) {
        Vertex& vertex = g_face.vertices[index];
        vertex.position = vertex.position + step;
    }
}

struct FeatureMove {
    int32_t vertex;
    int direction;  // index into the step table: 0 up, 1 down, 2 left, 3 right
};

struct FeatureKeys {
    int32_t first_key;
    int32_t second_key;
    FeatureMove first[2];   // vertex -1: no second move
    FeatureMove second[2];
};

enum { kUp, kDown, kLeft, kRight };

// Each row moves one or two vertices, and its two keys move them in opposite directions; a second
// move of -1 marks a feature with one vertex.
constexpr FeatureKeys kFeatures[] = {
    {'A', 'Z', {{42, kUp}, {-1, 0}}, {{42, kDown}, {-1, 0}}},
    {'S', 'X', {{43, kUp}, {-1, 0}}, {{43, kDown}, {-1, 0}}},
    {'C', 'D', {{38, kRight}, {83, kLeft}}, {{38, kLeft}, {83, kRight}}},
    {'F', 'V', {{10, kUp}, {58, kUp}}, {{10, kDown}, {58, kDown}}},
    {'G', 'B', {{16, kUp}, {63, kUp}}, {{16, kDown}, {63, kDown}}},
};

// Moves with a negative vertex are skipped, so the second slot of a one-vertex feature does
// nothing.
void Apply(const FeatureMove (&moves)[2], const Vector3 (&steps)[4]) {
    for (const FeatureMove& move : moves) {
        if (move.vertex >= 0) {
            Move_Face_Vertex(move.vertex, steps[move.direction]);
        }
    }
}

}  // namespace

void Controls_Update() {
    const float dt = g_timer.Timer_Get_Delta();
    // Steps scale with frame time, so a held key moves a vertex kFeatureSpeed units per second; at
    // dt 0.02 each step is 0.04.
    const float step = kFeatureSpeed * dt;
    // Ordered as kUp, kDown, kLeft, kRight, which FeatureMove::direction indexes.
    const Vector3 steps[4] = {
        Vector3(0.0f, step, 0.0f), Vector3(0.0f, -step, 0.0f),
        Vector3(-step, 0.0f, 0.0f), Vector3(step, 0.0f, 0.0f)};

    // Left wins over right when both are held, and up wins over down below; both eyes get the same
    // turn.
    if (Key(kVkLeft)) {
        g_eye_left.Model_Rotate_Y(kEyeDegreesPerSecond * dt);
        g_eye_right.Model_Rotate_Y(kEyeDegreesPerSecond * dt);
    } else if (Key(kVkRight)) {
        g_eye_left.Model_Rotate_Y(-kEyeDegreesPerSecond * dt);
        g_eye_right.Model_Rotate_Y(-kEyeDegreesPerSecond * dt);
    }
    if (Key(kVkUp)) {
        g_eye_left.Model_Rotate_X(kEyeDegreesPerSecond * dt);
        g_eye_right.Model_Rotate_X(kEyeDegreesPerSecond * dt);
    } else if (Key(kVkDown)) {
        g_eye_left.Model_Rotate_X(-kEyeDegreesPerSecond * dt);
        g_eye_right.Model_Rotate_X(-kEyeDegreesPerSecond * dt);
    }

    // Add brings the camera toward zero and Subtract pushes it away; each bound is tested before
    // the step, so z can pass it by one frame's step, e.g. from -15.5 with dt 0.02 to -13.5.
    if (Key(kVkAdd) && g_camera.translation.z < kNearest) {
        g_camera.translation.z += kZoomPerSecond * dt;
    }
    if (Key(kVkSubtract) && g_camera.translation.z > kFarthest) {
        g_camera.translation.z -= kZoomPerSecond * dt;
    }

    // Within one feature the first key wins when both are held; different features can move in the
    // same frame.
    for (const FeatureKeys& feature : kFeatures) {
        if (Key(feature.first_key)) {
            Apply(feature.first, steps);
        } else if (Key(feature.second_key)) {
            Apply(feature.second, steps);
        }
    }
}

void Mouse_Update() {
    const float dt = g_timer.Timer_Get_Delta();
    g_input.Input_Update(dt, false);
    if (g_input.buttons[0].x > 0.0f) {
        g_camera.rotation.y -= dt * (g_input.mouse_delta.x * kHeadTurnPerPixel);
        g_camera.rotation.x += dt * (g_input.mouse_delta.y * kHeadTurnPerPixel);
    }
}
