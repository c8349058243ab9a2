#include <gtest/gtest.h>

#include <cmath>

#include "app/globals.h"
#include "platform/fake/fake_platform.h"

namespace {

// A face of n vertices numbered by position: vertex i sits at (i, 0, 0).
void Make_Face(int32_t count) {
    g_face.Vertices_Resize(count);
    for (int32_t i = 0; i < count; ++i) {
        g_face.vertices[i].position = Vector3(static_cast<float>(i), 0.0f, 0.0f);
    }
}

// An eye of one vertex one unit in front of its pivot.
void Make_Eye(CKestruneModel& eye, float x) {
    eye.Vertices_Resize(1);
    eye.pivot = Vector3(x, 0.0f, 0.0f);
    eye.vertices[0].position = Vector3(x + 1.0f, 0.0f, 0.0f);
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        Fake_Reset();
        std::fill(std::begin(g_window.keys), std::end(g_window.keys), uint8_t{0});
        Scene_Reset();
        g_timer.frame_time = 0.5f;
        Make_Face(84);
        Make_Eye(g_eye_left, -3.0f);
        Make_Eye(g_eye_right, 3.0f);
    }
    static void Press(std::initializer_list<int> keys) {
        for (int key : keys) {
            g_window.keys[key] = 1;
        }
    }
    static Vector3 Face(int index) { return g_face.vertices[index].position; }
};

}  // namespace

TEST_F(Controls, LetterPairsMoveTheirVertices) {
    struct Case {
        std::initializer_list<int> keys;
        int vertex;
        float dx;
        float dy;
        int vertices_moved;
    };
    // dt 0.5 at 2 units per second: one unit per frame.
    const Case cases[] = {
        {{'A'}, 42, 0, 1, 1},       {{'Z'}, 42, 0, -1, 1},     {{'A', 'Z'}, 42, 0, 1, 1},
        {{'S'}, 43, 0, 1, 1},       {{'X'}, 43, 0, -1, 1},     {{'C'}, 38, 1, 0, 2},
        {{'C'}, 83, -1, 0, 2},      {{'D'}, 38, -1, 0, 2},     {{'D'}, 83, 1, 0, 2},
        {{'C', 'D'}, 83, -1, 0, 2}, {{'F'}, 10, 0, 1, 2},      {{'F'}, 58, 0, 1, 2},
        {{'V'}, 10, 0, -1, 2},      {{'V'}, 58, 0, -1, 2},     {{'G'}, 16, 0, 1, 2},
        {{'G'}, 63, 0, 1, 2},       {{'B'}, 16, 0, -1, 2},     {{'B', 'G'}, 63, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        Press(c.keys);
        Controls_Update();
        const Vector3 moved = Face(c.vertex);
        EXPECT_FLOAT_EQ(moved.x, static_cast<float>(c.vertex) + c.dx) << "vertex " << c.vertex;
        EXPECT_FLOAT_EQ(moved.y, c.dy) << "vertex " << c.vertex;
        int vertices_moved = 0;
        for (int i = 0; i < 84; ++i) {
            vertices_moved += Face(i).y != 0.0f || Face(i).x != static_cast<float>(i) ? 1 : 0;
        }
        EXPECT_EQ(vertices_moved, c.vertices_moved) << "vertex " << c.vertex;
    }
}

TEST_F(Controls, SmallFaceIsLeftAlone) {
    Make_Face(40);
    Press({'A', 'S', 'C', 'F', 'G'});
    Controls_Update();  // vertices 42 and up do not exist; 10, 16 and 38 do
    EXPECT_FLOAT_EQ(Face(38).x, 39.0f);
    EXPECT_FLOAT_EQ(Face(10).y, 1.0f);
    EXPECT_FLOAT_EQ(Face(16).y, 1.0f);
    EXPECT_EQ(g_face.vertex_count, 40);
}

TEST_F(Controls, ZoomStepsAndBounds) {
    g_timer.frame_time = 0.009f;  // 0.9 units a frame
    g_camera.translation.z = -15.1f;
    Press({107});
    Controls_Update();
    EXPECT_NEAR(g_camera.translation.z, -14.2f, 1e-4);
    Controls_Update();  // past the bound: plus does nothing more
    EXPECT_NEAR(g_camera.translation.z, -14.2f, 1e-4);

    Press({109});  // both keys between the bounds cancel; here only minus acts
    Controls_Update();
    EXPECT_NEAR(g_camera.translation.z, -15.1f, 1e-4);
    Controls_Update();
    EXPECT_NEAR(g_camera.translation.z, -15.1f, 1e-4);  // both act now and cancel

    g_window.keys[107] = 0;
    g_camera.translation.z = -99.5f;
    Controls_Update();
    EXPECT_NEAR(g_camera.translation.z, -100.4f, 1e-4);
    Controls_Update();
    EXPECT_NEAR(g_camera.translation.z, -100.4f, 1e-4);
}

TEST_F(Controls, ArrowsTurnBothEyesAboutBothAxes) {
    g_timer.frame_time = 90.0f / 80.0f;  // a quarter turn a frame
    Press({37, 38});                     // Left and Up together
    Controls_Update();
    // Left turns about y (+x towards +z): (1,0,0) -> (0,0,1); Up then turns
    // about x (+y towards +z): (0,0,1) -> (0,-1,0).
    for (CKestruneModel* eye : {&g_eye_left, &g_eye_right}) {
        const Vector3 offset = eye->vertices[0].position - eye->pivot;
        EXPECT_NEAR(offset.x, 0.0f, 1e-4);
        EXPECT_NEAR(offset.y, -1.0f, 1e-4);
        EXPECT_NEAR(offset.z, 0.0f, 1e-4);
    }
    SetUp();
    g_timer.frame_time = 90.0f / 80.0f;
    Press({39, 37});  // Left wins over Right
    Controls_Update();
    EXPECT_NEAR(g_eye_left.vertices[0].position.z, 1.0f, 1e-4);
}

TEST_F(Controls, DragTurnsTheHeadOnlyWithTheButton) {
    g_window.window_handle = reinterpret_cast<WindowHandle>(0x1000);
    g_timer.frame_time = 0.01f;
    Fake().cursor_screen = {300, 200};
    g_input.Input_Reset();

    Fake().cursor_screen = {310, 195};  // moved without the button
    Mouse_Update();
    EXPECT_FLOAT_EQ(g_camera.rotation.y, 180.0f);
    EXPECT_FLOAT_EQ(g_camera.rotation.x, 0.0f);

    Fake().async_keys[1] = static_cast<int16_t>(0x8000);
    Fake().cursor_screen = {330, 185};  // dragged right and up
    Mouse_Update();
    EXPECT_FLOAT_EQ(g_camera.rotation.y, 180.0f + 0.01f * 20.0f * 100.0f);
    EXPECT_FLOAT_EQ(g_camera.rotation.x, 0.01f * 10.0f * 100.0f);
    g_window.window_handle = nullptr;
}
