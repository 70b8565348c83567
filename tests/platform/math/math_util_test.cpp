/*
 * Checks the angle, rotation and interpolation helpers against tables of hand-worked cases. The
 * tables fix the conventions that other code relies on: angles in degrees, forward along +z, up
 * along +y, and roll applied before pitch before yaw. Rotations are compared by what they do to an
 * axis or by the angle between them, since a quaternion and its negation are the same rotation.
 */
#include "platform/math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace br::math {
namespace {

constexpr glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    // Returning an AssertionResult rather than a bool lets a failed check print both vectors.
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

TEST(MathUtil, SignedAngleIsPositiveFromForwardToRightAboutUp) {
    // Turning the axis over flips the sign: +z to +x is 90 about +y and -90 about -y. A zero
    // vector has no direction and yields 0.
    const struct {
        glm::vec3 from, to, axis;
        float expected;
    } cases[] = {
        {kZ, kX, kY, 90.0f},          {kX, kZ, kY, -90.0f},  {kZ, kX, -kY, -90.0f},
        {kZ, kX + kZ, kY, 45.0f},     {kZ, -kX + kZ, kY, -45.0f},
        {kZ * 3.0f, kX * 0.5f, kY, 90.0f}, // lengths do not matter
        {kZ, kZ, kY, 0.0f},           {kZ, glm::vec3(0), kY, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f)
            << "from (" << c.from.x << "," << c.from.y << "," << c.from.z << ") to (" << c.to.x << "," << c.to.y << ","
            << c.to.z << ")";
    // Opposite directions are half a turn apart either way round, so the sign is left open.
    EXPECT_NEAR(std::abs(SignedAngle(kZ, -kZ, kY)), 180.0f, 1e-3f);
}

TEST(MathUtil, LookRotationTurnsForwardOntoTheGivenDirectionKeepingUpUpright) {
    // The list includes straight up and straight down, where forward is parallel to the default up
    // and gives no sideways direction by itself.
    const glm::vec3 forwards[] = {kZ, kX, -kZ, {1, 0, 1}, {0.3f, -0.5f, 2}, {-4, 1, -1}, kY, -kY, {0, -1, 0.001f}};
    for (const glm::vec3& f : forwards) {
        SCOPED_TRACE(::testing::Message() << "forward (" << f.x << "," << f.y << "," << f.z << ")");
        const glm::quat q = LookRotation(f);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * kZ, glm::normalize(f)));
        const glm::vec3 up = q * kY;
        EXPECT_NEAR(glm::dot(up, glm::normalize(f)), 0.0f, 1e-4f);
        // Up leans toward world up whenever forward leaves it any room to.
        if (std::abs(glm::normalize(f).y) < 0.99f) {
            // The 0.99 limit leaves out forwards within about 8 degrees of vertical, where up has
            // hardly any upward part.
            EXPECT_GT(up.y, 0.0f);
        }
    }
    const glm::quat identity(1, 0, 0, 0);
    // A zero forward has no direction to look in and falls back to facing +z.
    EXPECT_TRUE(Near(LookRotation(glm::vec3(0)) * kZ, identity * kZ));
    EXPECT_TRUE(Near(LookRotation(kZ, kX) * kY, kX)) << "a custom up is honoured";
}

TEST(MathUtil, RotateTowardsTurnsByAtMostTheStepAndLandsOnTheTarget) {
    const glm::quat from = Euler({0, 0, 0});
    const glm::quat to = Euler({0, 90, 0});
    // The target is 90 degrees off, so a step of 400 stops at 90. A negative step counts as 0 and
    // does not turn away from the target.
    const struct {
        float step, turned;
    } cases[] = {{30.0f, 30.0f}, {89.9f, 89.9f}, {90.0f, 90.0f}, {400.0f, 90.0f}, {0.0f, 0.0f}, {-10.0f, 0.0f}};
    for (const auto& c : cases) {
        const glm::quat q = RotateTowards(from, to, c.step);
        EXPECT_NEAR(Angle(from, q), c.turned, 0.05f) << "step " << c.step;
        EXPECT_NEAR(Angle(q, to), 90.0f - c.turned, 0.05f) << "step " << c.step << " goes toward the target";
    }
    // Stepping repeatedly arrives exactly and stays, even from the far side of the quaternion sphere.
    glm::quat q = from;
    // The minus sign negates the quaternion and keeps its rotation, so a turn that ignores the
    // sign would take the long way round.
    const glm::quat farTo = -Euler({10, -170, 5});
    int steps = 0;
    // The limit of 100 steps keeps the test from hanging if the turn stops short of an exact zero
    // angle.
    while (Angle(q, farTo) > 0.0f && steps < 100) {
        q = RotateTowards(q, farTo, 7.0f);
        ++steps;
    }
    EXPECT_EQ(Angle(q, farTo), 0.0f);
    EXPECT_LE(steps, 30) << "about 175 degrees at 7 per step takes 25 steps along the short arc";
}

TEST(MathUtil, AngleBetweenRotationsResolvesSmallTurns) {
    // Half of 0.01 degrees has a cosine only about 4e-9 below 1, which a float rounds to 1. An
    // angle taken from that cosine alone would read 0.
    const float angles[] = {0.0f, 0.01f, 0.03f, 1.0f, 90.0f, 179.0f};
    for (float degrees : angles) {
        EXPECT_NEAR(Angle(Euler({0, 0, 0}), Euler({0, degrees, 0})), degrees, 1e-3f) << degrees;
        EXPECT_NEAR(Angle(Euler({0, 0, 0}), -Euler({0, degrees, 0})), degrees, 1e-3f) << "either sign of quaternion";
    }
    // A slow turn still moves by exactly its step.
    EXPECT_NEAR(Angle(Euler({0, 0, 0}), RotateTowards(Euler({0, 0, 0}), Euler({0, 1, 0}), 0.02f)), 0.02f, 1e-3f);
}

TEST(MathUtil, MoveTowardsNeverOvershoots) {
    // The step is a distance, not a signed change: from 0 toward -10 by 3 gives -3, and from 9.5
    // toward 10 by 1 gives 10.
    const struct {
        float current, target, step, expected;
    } scalars[] = {{0, 10, 3, 3}, {0, 10, 20, 10}, {0, -10, 3, -3}, {5, 5, 1, 5}, {9.5f, 10, 1, 10}, {0, 10, 0, 0}};
    for (const auto& c : scalars)
        EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.step), c.expected)
            << c.current << " -> " << c.target << " by " << c.step;

    const glm::vec3 target{3, 0, 4}; // 5 away from the origin
    EXPECT_TRUE(Near(MoveTowards(glm::vec3(0), target, 1.0f), target / 5.0f));
    EXPECT_TRUE(Near(MoveTowards(glm::vec3(0), target, 5.0f), target));
    EXPECT_TRUE(Near(MoveTowards(glm::vec3(0), target, 6.0f), target));
    glm::vec3 p(0);
    // Three steps cover 4.5 of the 5 units; the fourth has 0.5 left and must land on the target
    // itself, without rounding error.
    for (int i = 0; i < 4; ++i) p = MoveTowards(p, target, 1.5f);
    EXPECT_EQ(p, target) << "arrives exactly, so callers may compare positions";
}

TEST(MathUtil, EulerYawsPitchesAndRollsLikeTheContentExpects) {
    EXPECT_TRUE(Near(Euler({0, 90, 0}) * kZ, kX));   // yaw right
    EXPECT_TRUE(Near(Euler({90, 0, 0}) * kZ, -kY));  // positive pitch looks down
    EXPECT_TRUE(Near(Euler({0, 0, 90}) * kX, kY));   // roll
    // Pitch takes +z to -y, which yaw about y leaves alone. With yaw first, +z would become +x and
    // pitch would not move it.
    EXPECT_TRUE(Near(Euler({90, 90, 0}) * kZ, -kY)); // pitch is applied before yaw
    // Roll takes +y to -x, and yaw then takes -x to +z.
    EXPECT_TRUE(Near(Euler({0, 90, 90}) * kY, kZ));  // roll is applied before yaw
}

TEST(MathUtil, ToEulerGivesBackAnglesThatRebuildTheSameRotation) {
    // At a pitch of 90 or -90, yaw and roll turn about the same line, so many angle pairs give one
    // rotation. The rebuilt rotation is what must match there.
    const glm::vec3 angles[] = {
        {0, 0, 0},      {30, 0, 0},     {0, 45, 0},    {0, 0, 60},     {10, 20, 30},   {-45, 170, -120},
        {80, -100, 15}, {-89, 5, 5},    {89.5f, 30, 40}, {-89.7f, -60, 20}, {90, 30, 0}, {-90, 0, 45},
        {0, 180, 0},    {0, -179, 179}, {45, 90, 180},
    };
    for (const glm::vec3& a : angles) {
        SCOPED_TRACE(::testing::Message() << "angles (" << a.x << "," << a.y << "," << a.z << ")");
        const glm::quat q = Euler(a);
        const glm::vec3 back = ToEuler(q);
        EXPECT_GE(back.x, -90.0f);
        EXPECT_LE(back.x, 90.0f);
        EXPECT_LT(Angle(Euler(back), q), 0.005f);
        // Away from looking straight up or down the angles themselves come back.
        if (std::abs(a.x) < 89.0f && std::abs(a.y) < 180.0f && std::abs(a.z) < 180.0f) {
            // Angles of 180 are left out because 180 and -180 name the same turn and either may
            // come back.
            EXPECT_TRUE(Near(back, a, 0.01f));
        }
    }
}

TEST(MathUtil, LerpClampsItsParameter) {
    // Within the range t is plain: 2 + 0.25 * 8 = 4. The values -1 and 3 must give the ends 2 and
    // 10.
    const struct {
        float t, expected;
    } cases[] = {{-1, 2}, {0, 2}, {0.25f, 4}, {1, 10}, {3, 10}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Lerp(2.0f, 10.0f, c.t), c.expected) << "t " << c.t;
        EXPECT_TRUE(Near(Lerp(glm::vec3(2), glm::vec3(10), c.t), glm::vec3(c.expected)));
        EXPECT_FLOAT_EQ(Lerp(glm::vec4(2), glm::vec4(10), c.t).w, c.expected);
    }
    EXPECT_FLOAT_EQ(InverseLerp(2, 10, 4), 0.25f);
    // Unclamped this would be 18 / 8 = 2.25.
    EXPECT_FLOAT_EQ(InverseLerp(2, 10, 20), 1.0f);
    // Equal ends would divide 0 by 0; the expected answer is 0, not NaN.
    EXPECT_FLOAT_EQ(InverseLerp(3, 3, 3), 0.0f);
}

TEST(MathUtil, SlerpTakesTheShorterArcAndClamps) {
    const glm::quat a = Euler({0, 0, 0});
    const glm::quat b = -Euler({0, 60, 0}); // same rotation, far hemisphere
    // Halfway along the short 60 degree arc is 30 degrees from the start; halfway along the long
    // one would be 150.
    EXPECT_NEAR(Angle(a, Slerp(a, b, 0.5f)), 30.0f, 0.05f);
    EXPECT_NEAR(Angle(Slerp(a, b, 2.0f), b), 0.0f, 0.05f);
    EXPECT_NEAR(Angle(Slerp(a, b, -1.0f), a), 0.0f, 0.05f);
}

} // namespace
} // namespace br::math
