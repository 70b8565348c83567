/*
 * Checks the easing function as a pure mapping from progress to eased progress, with no world or
 * manager involved. The first test walks the enum's name table, so a newly listed curve is covered
 * by the end-point checks without an edit here. The other two pin values at chosen points and the
 * curves that leave the 0 to 1 range.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace br {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndLandsExactlyOnOne) {
    for (const auto& [ease, name] : EnumNames<Ease>::members) {
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << name;
        // Progress outside 0 to 1 is clamped, so a frame that overshoots the end still gives the
        // exact end value.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << name;
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f) << name;
        // No curve jumps: close to either end it is close to that end (elastic and bounce wobble,
        // so the window is wide).
        EXPECT_NEAR(EaseValue(ease, 0.001f), 0.0f, 0.05f) << name;
        EXPECT_NEAR(EaseValue(ease, 0.999f), 1.0f, 0.05f) << name;
    }
}

TEST(Ease, CurvesHaveTheirStandardShapes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // In-out curves are sampled off centre because they pass through 0.5 at half time whatever
    // their power: in-out cubic at 0.25 is 4 * 0.25^3 = 0.0625.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
        {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::OutExpo, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},        // the first landing
        {Ease::OutBounce, 2.0f / 2.75f, 1.0f},        // the second landing
        {Ease::InBounce, 1.0f - 1.0f / 2.75f, 0.0f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, BackAndElasticOvershootTheRange) {
    // The out-back sample at 0.7 mirrors the in-back one at 0.3, so the dip below 0 reappears as a
    // rise above 1.
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InElastic, 0.9f), 0.0f);
}

} // namespace
} // namespace br
