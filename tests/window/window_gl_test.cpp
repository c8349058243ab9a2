// The window object on the real backend: a real window, context and projection.
#include <gtest/gtest.h>

#include <memory>

#include "engine/window/window.h"
#include "platform/gl.h"

namespace {

// One real window is shared by every test in the suite, created once before the first and
// destroyed after the last. Each test fails at once if creation failed.
class WindowGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = std::make_unique<CKestruneWindow>(10.0f, 125.0f, nullptr);
        created = window->GL_Create_Window("Zerbavin test", 640, 480, 16, false, false, true, true);
    }
    static void TearDownTestSuite() {
        window.reset();
    }
    void SetUp() override { ASSERT_TRUE(created) << "no window could be made on this display"; }

    // Reads one element of the current projection matrix, in the column-major order OpenGL
    // returns.
    static float Projection(int index) {
        float matrix[16] = {};
        glGetFloatv(GL_PROJECTION_MATRIX, matrix);
        return matrix[index];
    }

    static std::unique_ptr<CKestruneWindow> window;
    static bool created;
};

std::unique_ptr<CKestruneWindow> WindowGl::window;
bool WindowGl::created = false;

}  // namespace

TEST_F(WindowGl, FixedStateAfterCreation) {
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    GLint depth_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    EXPECT_GE(depth_bits, 16);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
}

TEST_F(WindowGl, PerspectiveNumbers) {
    // Frustum with near 10: m[0] = near / right, m[5] = near / top.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    window->GL_Set_Perspective(45.0f, 640.0f / 480.0f);
    // With a 45 degree field of view the top is 10 * tan(22.5°) = 4.1421, and the right is that
    // times 640/480 = 5.5228.
    EXPECT_NEAR(10.0f / Projection(5), 4.1421f, 1e-3);
    EXPECT_NEAR(10.0f / Projection(0), 5.5228f, 1e-3);
    EXPECT_NEAR(Projection(10), -(125.0f + 10.0f) / (125.0f - 10.0f), 1e-5);

    glLoadIdentity();
    window->GL_Set_Perspective(45.0f, 1.0f);
    EXPECT_NEAR(Projection(0), Projection(5), 1e-6);
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(WindowGl, ResizeKeepsTheNominalSize) {
    // A zero height is taken as 1, so the viewport is 300 by 1 and the aspect 300; the nominal
    // width and height stay 640 by 480.
    window->GL_Resize_Scene(300, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 1);
    EXPECT_NEAR(Projection(5) / Projection(0), 300.0f, 1e-2);  // aspect width / 1
    EXPECT_EQ(window->width, 640);
    EXPECT_EQ(window->height, 480);

    // The size message packs the width in the low 16 bits and the height in the high 16 bits: 400
    // by 200.
    Window_Proc(window->window_handle, WM_SIZE_, 0, (200 << 16) | 400);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 200);
    // Restores the full size for any later test on the shared window.
    window->GL_Resize_Scene(640, 480);
}
