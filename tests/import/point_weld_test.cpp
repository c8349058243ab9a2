// Welding by position: exact float positions, -0 as +0, and the nearest
// point for positions a rounding away, within the tolerance only.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "tools/import/point_weld.h"

namespace {

class PointWeldTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Vec3& p : std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}, {1.00002, 2, 3}, {5000, 0, 0}}) {
            bool added = false;
            weld.Add({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)},
                     added);
            EXPECT_TRUE(added);
            points.push_back(p);
        }
    }
    PointWeld weld;
    std::vector<Vec3> points;
};

TEST_F(PointWeldTest, SamePositionIsOnePoint) {
    bool added = true;
    EXPECT_EQ(weld.Add({1, 2, 3}, added), 1);
    EXPECT_FALSE(added);
    EXPECT_EQ(weld.Add({-0.0f, 0, -0.0f}, added), 0);
    EXPECT_FALSE(added);
    EXPECT_EQ(weld.Find({1, 2, 3.0000005f}), -1);
}

struct Near {
    Vec3 position;
    int point;  // expected, -1 none
};

TEST_F(PointWeldTest, NearestWithinTheTolerance) {
    // The tolerance is 1e-5 of the distance from the origin, at least 1e-5.
    for (const Near& n : std::vector<Near>{{{1e-6, 0, -1e-6}, 0},
                                           {{2e-5, 0, 0}, -1},
                                           {{1.000004, 2, 3}, 1},
                                           {{1.000016, 2, 3}, 2},
                                           {{1, 2, 3.0001}, -1},
                                           {{5000.04, 0, 0}, 3},
                                           {{5000.06, 0, 0}, -1},
                                           {{std::nan(""), 0, 0}, -1}}) {
        EXPECT_EQ(weld.Find_Near(n.position, points), n.point)
            << n.position.x << " " << n.position.y << " " << n.position.z;
    }
}

TEST_F(PointWeldTest, PointsAddedLaterAreFoundNear) {
    EXPECT_EQ(weld.Find_Near({7, 7, 7}, points), -1);  // builds the grid
    bool added = false;
    EXPECT_EQ(weld.Add({7, 7, 7}, added), 4);
    points.push_back({7, 7, 7});
    EXPECT_EQ(weld.Find_Near({7.00001, 7, 7}, points), 4);
}

}  // namespace
