/*
 * Pins the randomizer's exact output to literal numbers, so a change in its arithmetic, seeding or
 * number of draws per call fails here. Each test seeds its own instances, since a draw moves the
 * state that the next one starts from.
 */
#include "economy/XORShiftRandomizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace br::game {
namespace {

std::vector<int> Draws(XORShiftRandomizer& rng, int min, int max, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(rng.Next(min, max));
    return out;
}

TEST(XORShiftRandomizer, ReproducesTheReferenceSequencesBitForBit) {
    XORShiftRandomizer raw(1);
    // The first raw output of seed 1 is 123456789159108391; the float draw keeps its last 7 digits.
    EXPECT_FLOAT_EQ(raw.Next(0.0f, 100.0f), 91.08391f);

    XORShiftRandomizer rng(1);
    EXPECT_EQ(Draws(rng, 0, 100, 8), (std::vector<int>{91, 60, 55, 18, 73, 12, 29, 53}));

    XORShiftRandomizer negative(1); // the offset is taken unsigned and added to min
    // With a range of 10 the offset is the last digit of the raw output: the draws above end in 1,
    // 0, 5, 8, 3, 2, and adding -5 gives -4, -5, 0, 3, -2, -3.
    EXPECT_EQ(Draws(negative, -5, 5, 6), (std::vector<int>{-4, -5, 0, 3, -2, -3}));

    XORShiftRandomizer single(1);
    std::vector<int> fromZero;
    for (int i = 0; i < 6; ++i) fromZero.push_back(single.Next(7));
    EXPECT_EQ(fromZero, (std::vector<int>{0, 0, 0, 3, 6, 6}));
}

TEST(XORShiftRandomizer, SeedZeroIsSeedOneAndSetSeedRestarts) {
    XORShiftRandomizer zero(0), one(1);
    EXPECT_EQ(zero.GetSeed(), 1u);
    EXPECT_EQ(Draws(zero, 0, 1000, 20), Draws(one, 0, 1000, 20));
    EXPECT_NE(one.GetSeed(), 1u) << "the state word advances with every draw";

    one.SetSeed(0);
    XORShiftRandomizer fresh(1);
    // This instance has already drawn 20 times, so reseeding must put back its whole state for the
    // sequences to match.
    EXPECT_EQ(one.increment, 1u);
    EXPECT_EQ(Draws(one, 0, 100, 8), Draws(fresh, 0, 100, 8));
}

TEST(XORShiftRandomizer, EmptyIntegerRangesReturnTheUpperBoundWithoutDrawing) {
    struct Case {
        int min, max, expected;
    };
    const Case cases[] = {
        {5, 5, 5},
        {7, 3, 3},
        {0, 0, 0},
        {INT_MIN, INT_MAX, INT_MAX}, // the 32-bit range wraps to -1
    };
    for (const Case& c : cases) {
        XORShiftRandomizer rng(1);
        EXPECT_EQ(rng.Next(c.min, c.max), c.expected) << c.min << ".." << c.max;
        EXPECT_EQ(rng.GetSeed(), 1u) << "no draw for " << c.min << ".." << c.max;
    }
    XORShiftRandomizer rng(1);
    EXPECT_EQ(rng.Next(0), 0);
    // With one argument the lower bound is 0, so a negative bound is an empty range and comes back
    // unchanged.
    EXPECT_EQ(rng.Next(-4), -4);
    EXPECT_EQ(rng.GetSeed(), 1u);
}

TEST(XORShiftRandomizer, FloatDrawsStayInsideTheirHalfOpenRange) {
    XORShiftRandomizer rng(12345);
    for (int i = 0; i < 10'000; ++i) {
        const float v = rng.Next(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LT(v, 3.0f);
        // Swapped bounds give a negative width: the draw starts at 3 and moves down by a fraction
        // below 1, so 3 can occur and 2 cannot.
        const float swapped = rng.Next(3.0f, 2.0f);
        ASSERT_GT(swapped, 2.0f);
        ASSERT_LE(swapped, 3.0f);
    }
    // Even an empty float range draws, so later draws shift.
    XORShiftRandomizer a(9), b(9);
    EXPECT_EQ(a.Next(4.0f, 4.0f), 4.0f);
    b.Next(0, 100);
    EXPECT_EQ(a.Next(0, 100), b.Next(0, 100));
}

} // namespace
} // namespace br::game
