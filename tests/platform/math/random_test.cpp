/*
 * Draws large samples from seeded generators and checks their bounds, spread and repeatability.
 * Integer ranges leave out their upper end, while float ranges may return either end and accept
 * them in either order. The statistical limits are wide compared with the chance error of 20000
 * draws, and the fixed seeds make a run repeatable.
 */
#include "platform/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace br {
namespace {

constexpr int kDraws = 20000;

TEST(Random, IntegerRangesExcludeTheUpperBoundAndReachEveryOtherValue) {
    const struct {
        int min, max;
    } cases[] = {{0, 3}, {-2, 2}, {10, 11}, {-5, -1}};
    Random rng(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        std::map<int, int> seen;
        for (int i = 0; i < kDraws; ++i) ++seen[rng.Range(c.min, c.max)];
        // With {0, 3} just the three values 0, 1 and 2 may appear. The first and last keys checked
        // next then show that the range has the right ends.
        ASSERT_EQ(static_cast<int>(seen.size()), c.max - c.min);
        EXPECT_EQ(seen.begin()->first, c.min);
        EXPECT_EQ(seen.rbegin()->first, c.max - 1);
        // Uniform enough that a skewed mapping (modulo bias of a big span, an off-by-one) shows.
        const double expected = static_cast<double>(kDraws) / (c.max - c.min);
        // For {0, 3} a value is expected about 6667 times, and its count may be off by 667.
        for (const auto& [value, count] : seen) EXPECT_NEAR(count, expected, expected * 0.1) << value;
    }
}

TEST(Random, AnEmptyOrReversedIntegerRangeYieldsItsMinimum) {
    Random rng(3);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(rng.Range(5, 5), 5);
        EXPECT_EQ(rng.Range(5, 2), 5);
    }
}

TEST(Random, FloatRangesStayWithinBothEndsInEitherOrder) {
    const struct {
        float a, b;
    } cases[] = {{0.0f, 1.0f}, {-1.0f, 0.1f}, {0.3f, 0.7f}, {5.0f, -5.0f}, {1e6f, 1e6f + 1.0f}, {2.5f, 2.5f}};
    Random rng(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.a << "f, " << c.b << "f)");
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        // Each tracker starts at the opposite end, so the first draws pull them apart; for equal
        // ends they simply stay put.
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < kDraws; ++i) {
            const float v = rng.Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // The draws spread over the range rather than sticking to one end.
        EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
        // Near 1e6 floats are 0.0625 apart, so for that pair the one percent margin rounds away
        // and both exact ends must be drawn.
        EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
    }
}

TEST(Random, FloatRangesStayInsideEvenWhenTheDrawIsExactlyOne) {
    // Found by search: the first Value() of this seed is the top of its closed interval, where
    // min + (max - min) * 1 rounds past max for many pairs.
    constexpr std::uint64_t kSeedDrawingOne = 3138459;
    // Guards the premise: if the generator changed and this seed no longer drew 1, the cases below
    // would pass without testing the rounding.
    ASSERT_EQ(Random(kSeedDrawingOne).Value(), 1.0f);
    const struct {
        float a, b;
    } cases[] = {{-1.0f, 0.1f}, {-7.3f, 2.9f}, {-123.456f, 0.01f}, {2.9f, 0.3f}, {2.9f, 0.001f}};
    for (const auto& c : cases) {
        // A new generator for each pair, since it is the first draw that equals 1.
        Random rng(kSeedDrawingOne);
        const float v = rng.Range(c.a, c.b);
        // A draw of 1 belongs to the second argument even when that is the smaller: Range(2.9,
        // 0.3) must give 0.3.
        EXPECT_EQ(v, c.b) << "Range(" << c.a << "f, " << c.b << "f)";
    }
}

TEST(Random, ValueLiesInTheClosedUnitInterval) {
    Random rng(5);
    double sum = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 uniform draws strays by about 0.002, so 0.01 allows some five times that.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(Random, PointsAndRotationsHaveTheirPromisedLengths) {
    Random rng(9);
    float longestCircle = 0.0f, longestSphere = 0.0f;
    glm::vec3 sphereMean(0.0f);
    for (int i = 0; i < kDraws; ++i) {
        const float c = glm::length(rng.InsideUnitCircle());
        const glm::vec3 p = rng.InsideUnitSphere();
        // The small excess allows for rounding in the length of a point near the rim.
        ASSERT_LE(c, 1.0f + 1e-6f);
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(rng.OnUnitSphere()), 1.0f, 1e-5f);
        const glm::quat q = rng.Rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        longestCircle = std::max(longestCircle, c);
        longestSphere = std::max(longestSphere, glm::length(p));
        sphereMean += p;
    }
    // Filled, not squeezed toward the centre, and not lopsided.
    EXPECT_GT(longestCircle, 0.99f);
    // In an evenly filled ball about 3 percent of the points lie beyond 0.99, some 600 of these
    // draws, so missing that shell means the points are squeezed inward.
    EXPECT_GT(longestSphere, 0.99f);
    EXPECT_LT(glm::length(sphereMean / static_cast<float>(kDraws)), 0.02f);
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndReseedingRestartsIt) {
    // Mixes integers, floats and points so that the comparison covers several kinds of draw taken
    // in turn from one generator.
    auto draw = [](Random& r) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(r.Range(0, 1000)));
            out.push_back(r.Range(-3.0f, 3.0f));
            out.push_back(r.InsideUnitSphere().x);
        }
        return out;
    };
    Random a(1234), b(1234), other(1235);
    const auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(other));
    // The generator has already drawn a full sequence here, so Seed must discard that state and
    // not just add to it.
    a.Seed(1234);
    EXPECT_EQ(first, draw(a));
}

} // namespace
} // namespace br
