// The model writer's numbers: every value it cannot write through its 64-bit
// count of millionths is refused with its place named, never wrapped round.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/assets/asset_test_support.h"
#include "tools/common/model_writer.h"

namespace {

// A single triangle on points 0, 1 and 2; each refusal case spoils one value in it, so its error
// names point 2 or triangle 0.
ModelData One_Triangle() {
    ModelData model;
    model.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    model.triangles.resize(1);
    model.triangles[0].corners = {0, 1, 2};
    return model;
}

// One refusal case: value goes into point 2's y, or, when in_uv is set, into uv[3] of triangle 0.
struct Unwritable {
    std::string label;
    double value;
    bool in_uv;            // a texture coordinate rather than a point's
    std::string message;   // expected
};

class ModelWriterRefusalTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(ModelWriterRefusalTest, NamesTheValueAndWritesNothing) {
    const Unwritable& bad = GetParam();
    ModelData model = One_Triangle();
    (bad.in_uv ? model.triangles[0].uv[3] : model.points[2].y) = bad.value;
    // Model_Format reports failure by returning false and filling error, which must match exactly:
    // the place, then the value as printed, then kWhy.
    std::string text, error;
    EXPECT_FALSE(Model_Format(model, text, error));
    EXPECT_EQ(error, bad.message);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
// The bound is 1e12 in magnitude: JustBeyond, 1.000001e12, is refused though its message prints it
// as 1e+12.
const std::string kWhy = " cannot be written (not a finite number within 1e12)";

INSTANTIATE_TEST_SUITE_P(
    Writer, ModelWriterRefusalTest,
    ::testing::Values(
        Unwritable{"Infinite", kInf, false, "point 2: coordinate inf" + kWhy},
        Unwritable{"MinusInfinite", -kInf, false, "point 2: coordinate -inf" + kWhy},
        Unwritable{"NotANumber", std::nan(""), false, "point 2: coordinate nan" + kWhy},
        Unwritable{"Huge", 1e30, false, "point 2: coordinate 1e+30" + kWhy},
        Unwritable{"JustBeyond", 1.000001e12, false, "point 2: coordinate 1e+12" + kWhy},
        Unwritable{"TextureInfinite", kInf, true, "triangle 0: texture coordinate inf" + kWhy}),
    Case_Label());

// Exactly ±1e12 is still written; -0.0 and -1e-9 both come out as an unsigned 0.000000, and
// 123.4567896 rounds to 123.456790.
TEST(ModelWriter, WritesTheLargestValuesAndNoNegativeZero) {
    ModelData model = One_Triangle();
    model.points[1] = {1e12, -1e12, -0.0};
    model.points[2] = {-1e-9, 123.4567896, -0.5};
    std::string text, error;
    ASSERT_TRUE(Model_Format(model, text, error)) << error;
    // Each point line is its index then x y z at six decimals, matched between newlines so the
    // whole line must agree.
    EXPECT_NE(text.find("\n1 1000000000000.000000 -1000000000000.000000 0.000000\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n2 0.000000 123.456790 -0.500000\n"), std::string::npos) << text;
}

}  // namespace
