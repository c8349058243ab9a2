/*
 * Checks the vector helpers: length, in-place normalizing, sum, cross product, and the planar
 * angle between two points.
 */
#include <gtest/gtest.h>

#include "engine/support/vector.h"

TEST(Vector, LengthNormalizeAndSum) {
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).Length(), 5.0f);
    EXPECT_FLOAT_EQ(Vector3().Length(), 0.0f);

    Vector3 up(0, 0, 2);
    up.Normalize();
    EXPECT_FLOAT_EQ(up.z, 1.0f);
    Vector3 zero;
    // Normalizing a zero vector leaves every component at zero.
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);

    const Vector3 a(1, 2, 3);
    const Vector3 b(0.5f, 0.5f, 0.5f);
    const Vector3 sum = a + b;
    EXPECT_FLOAT_EQ(sum.x, 1.5f);
    EXPECT_FLOAT_EQ(sum.y, 2.5f);
    EXPECT_FLOAT_EQ(sum.z, 3.5f);
    // The sum leaves both operands unchanged.
    EXPECT_FLOAT_EQ(a.x, 1.0f);
    EXPECT_FLOAT_EQ(b.x, 0.5f);
}

TEST(Vector, CrossOrderMatters) {
    const Vector3 c = Cross(Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(c.z, 1.0f);
    const Vector3 d = Cross(Vector3(0, 1, 0), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(d.z, -1.0f);
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    EXPECT_FLOAT_EQ(d.y, 0.0f);
}

TEST(Vector, PlanarAngleAllDirections) {
    struct Case {
        Vector3 to;
        float degrees;
    };
    // The angle is measured in the x-y plane from +x, counter-clockwise, from 0 to 360. z is
    // ignored, so {1,1,7} still gives 45, and a point with no planar offset gives 90.
    const Case cases[] = {
        {{1, 0, 0}, 0},    {{1, 1, 0}, 45},    {{0, 1, 0}, 90},   {{-1, 1, 0}, 135},
        {{-1, 0, 0}, 180}, {{-1, -1, 0}, 225}, {{0, -1, 0}, 270}, {{1, -1, 0}, 315},
        {{0, 0, 0}, 90},   {{1, 1, 7}, 45},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Planar_Angle(Vector3(0, 0, -3), c.to), c.degrees, 1e-4)
            << c.to.x << "," << c.to.y;
    }
}
