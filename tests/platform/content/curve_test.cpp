#include "platform/content/Curve.h"

#include <gtest/gtest.h>

namespace br {
namespace {

TEST(Curve, EvaluatesHermiteBetweenKeysAndClampsOutside) {
    // Flat tangents: a smoothstep from 0 to 1 over [0, 2].
    const Curve ease({{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 0.0f}});
    struct Case { float t, expected; } cases[] = {
        {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.15625f}, {1.0f, 0.5f}, {1.5f, 0.84375f}, {2.0f, 1.0f}, {9.0f, 1.0f}};
    for (auto c : cases) EXPECT_NEAR(ease.Evaluate(c.t), c.expected, 1e-6f) << "t=" << c.t;

    // Tangents equal to the chord make it a straight line.
    const Curve line = Curve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
    EXPECT_NEAR(line.Evaluate(2.0f), 4.0f, 1e-6f);
    EXPECT_NEAR(line.Evaluate(2.5f), 5.0f, 1e-6f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.0f), 2.0f);

    // Three keys: each segment uses its own keys' tangents; an overshooting tangent shows.
    const Curve bump({{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_GT(bump.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(bump.Evaluate(1.0f), 1.0f);
    EXPECT_NEAR(bump.Evaluate(1.5f), 0.5f, 1e-6f);

    EXPECT_FLOAT_EQ(Curve().Evaluate(3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Curve::Constant(7.0f).Evaluate(-3.0f), 7.0f);
}

} // namespace
} // namespace br
