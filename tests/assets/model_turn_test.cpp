// Placement and turning about the pivot: positions, pivot and normals.
#include <cmath>
#include <vector>

#include "engine/assets/model.h"
#include "tests/assets/asset_test_support.h"
#include "tests/assets/model_builder.h"

namespace {

// Turns go through sin and cos, so positions are compared within 1e-5 per axis.
void Expect_Near(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

using ModelTurnTest = AssetTest;

TEST_F(ModelTurnTest, QuarterTurnsAboutThePivot) {
    CKestruneModel model;
    const Vector3 pivot(2, -1, 3);
    // The points are the pivot plus x, the pivot plus y, and the pivot itself; with no triangles,
    // only positions move.
    Model_Build(model, {pivot + Vector3(1, 0, 0), pivot + Vector3(0, 1, 0), pivot}, {});
    model.Model_Move(pivot, false);
    // A +90 turn about Y takes offset (1,0,0) to (0,0,1). Offset (0,1,0) lies on the axis and
    // stays put.
    model.Model_Rotate_Y(90);
    Expect_Near(model.vertices[0].position, pivot + Vector3(0, 0, 1));
    Expect_Near(model.vertices[1].position, pivot + Vector3(0, 1, 0));  // on the axis
    Expect_Near(model.vertices[2].position, pivot);
    // A +90 turn about X takes offset (0,1,0) to (0,0,1), and offset (0,0,1) to (0,-1,0).
    model.Model_Rotate_X(90);
    Expect_Near(model.vertices[1].position, pivot + Vector3(0, 0, 1));
    Expect_Near(model.vertices[0].position, pivot + Vector3(0, -1, 0));
}

TEST_F(ModelTurnTest, TurnsAddUpAndUndo) {
    CKestruneModel model;
    const std::vector<Vector3> points = {{0.3f, -1.2f, 2.5f}, {-4, 0.5f, -0.75f}, {1, 1, 1}};
    Model_Build(model, points, {{0, 1, 2, -1, 0}});
    // -30 then +30, and four quarter turns about X, must each bring the points back.
    model.Model_Rotate_Y(-30);
    model.Model_Rotate_Y(30);
    for (int turn = 0; turn < 4; ++turn) {
        model.Model_Rotate_X(90);
    }
    for (size_t i = 0; i < points.size(); ++i) {
        Expect_Near(model.vertices[i].position, points[i]);
    }
    // The turn keeps the distance from the axis; the normal is recomputed.
    const float y = model.vertices[0].position.y;
    model.Model_Rotate_Y(45);
    const Vector3 p = model.vertices[0].position;
    EXPECT_NEAR(p.x * p.x + p.z * p.z, 0.3f * 0.3f + 2.5f * 2.5f, 1e-5f);
    // A turn about Y leaves y untouched exactly, not just within tolerance.
    EXPECT_EQ(p.y, y);
    const Vector3 n = model.triangles[0].normal;
    EXPECT_NEAR(n.Length(), 1.0f, 1e-6f);
    // The recomputed normal must match the unit cross product of the turned corners.
    Vector3 expected = Cross(model.vertices[1].position - model.vertices[0].position,
                             model.vertices[2].position - model.vertices[0].position);
    expected.Normalize();
    Expect_Near(n, expected);
}

TEST_F(ModelTurnTest, TurnFollowsTheFloatSteps) {
    // Planar_Angle, Length, the division by 57.29578 and cos/sin, each as a float.
    CKestruneModel model;
    Model_Build(model, {{3, 7, 4}}, {});
    model.Model_Rotate_Y(10);
    // The point's x and z are placed in a vector's x and y to get the planar angle and a radius of
    // 5.
    const Vector3 q(3, 4, 0);
    const float a = (Planar_Angle(Vector3(), q) + 10.0f) / 57.29578f;
    const float r = q.Length();
    // Exact equality holds only if the turn uses this same float order: the angle plus the
    // degrees, divided by 57.29578, then cos and sin times the radius.
    EXPECT_EQ(model.vertices[0].position.x, std::cos(a) * r);
    EXPECT_EQ(model.vertices[0].position.z, std::sin(a) * r);
    EXPECT_EQ(model.vertices[0].position.y, 7.0f);
}

TEST_F(ModelTurnTest, MoveShiftsVerticesAndPivotOrOnlyThePivot) {
    CKestruneModel model;
    Model_Build(model, {{1, 0, 0}}, {});
    // Passing true shifts both the vertices and the pivot by the offset.
    model.Model_Move(Vector3(1, 2, 3), true);
    Expect_Near(model.vertices[0].position, Vector3(2, 2, 3));
    Expect_Near(model.pivot, Vector3(1, 2, 3));
    model.Model_Rotate_Y(90);  // about the shifted pivot
    // About pivot (1,2,3), offset (1,0,0) turns to (0,0,1), giving (1,2,4).
    Expect_Near(model.vertices[0].position, Vector3(1, 2, 4));
    // Passing false adds the offset to the pivot only: (1,2,3) + (0,0,1) = (1,2,4).
    model.Model_Move(Vector3(0, 0, 1), false);
    Expect_Near(model.vertices[0].position, Vector3(1, 2, 4));
    Expect_Near(model.pivot, Vector3(1, 2, 4));

    CKestruneModel empty;
    // On a model with no vertices, the move still shifts the pivot and the turn leaves it where it
    // is.
    empty.Model_Move(Vector3(1, 1, 1), true);
    empty.Model_Rotate_X(30);
    Expect_Near(empty.pivot, Vector3(1, 1, 1));
}

}  // namespace
