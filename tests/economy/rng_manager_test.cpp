/*
 * Pins down how the seeded manager turns random draws into weighted picks, chance rolls and
 * shuffles. Most tests run a second generator, `shadow`, from the same seed beside it: equal
 * results show the formula, and equal states afterwards show that both made the same number of
 * draws. That count matters because one extra or missing draw would shift every later result of a
 * seeded run.
 */
#include "economy/RNGManager.h"

#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace br::game {
namespace {

struct RNGManagerTest : ::testing::Test {
    World world;
    RNGManager& Make(int seed, bool randomize = false) {
        // The manager takes its seed when the scope closes, so the fields set after AddComponent
        // are the ones it uses.
        World::BuildScope scope(world);
        auto* m = world.CreateObject("RNG").AddComponent<RNGManager>();
        m->seed = seed;
        m->randomizeSeed = randomize;
        return *m;
    }
};

TEST_F(RNGManagerTest, WeightedRollsFollowTheStrictRunningTest) {
    RNGManager& rng = Make(1);
    EXPECT_EQ(rng.RollForWeights(std::vector<float>{}), -1);
    EXPECT_EQ(rng.RollForWeights(std::vector<float>{0.0f}), 0) << "a lone element wins whatever its weight";
    for (int i = 0; i < 200; ++i) {
        // With a sum of 0 the draw is 0, and 0 < 0 is false for every element, so nobody wins.
        EXPECT_EQ(rng.RollForWeights(std::vector<float>{0, 0, 0}), -1);
        EXPECT_EQ(rng.RollForWeights(std::vector<int>{0, 5}), 1);
        // The draw lies below 4. Under 3 it picks index 0; otherwise 3 is taken off, the weight 0
        // cannot exceed the rest, and index 2 wins.
        EXPECT_NE(rng.RollForWeights(std::vector<float>{3, 0, 1}), 1);
    }
}

TEST_F(RNGManagerTest, ARollDrawsOnceForTwoOrMoreElementsAndNeverOtherwise) {
    RNGManager& rng = Make(77);
    XORShiftRandomizer shadow(77);
    rng.RollForWeights(std::vector<float>{});
    rng.RollForWeights(std::vector<float>{4.0f});
    // Equal states after two calls mean that neither an empty list nor a single weight used up a
    // draw.
    EXPECT_EQ(rng.rng.GetSeed(), shadow.GetSeed());
    // The choice is the first index whose running bound exceeds one draw over the sum.
    for (int i = 0; i < 50; ++i) {
        const std::vector<float> weights{2.0f, 5.0f, 3.0f};
        // A draw of 6, for example, is not below 2 and becomes 4, which is below 5, so index 1 is
        // expected.
        float v = shadow.Next(0.0f, 10.0f);
        int expected = -1;
        for (int k = 0; k < 3 && expected < 0; ++k) {
            if (v < weights[static_cast<std::size_t>(k)]) expected = k;
            else v -= weights[static_cast<std::size_t>(k)];
        }
        EXPECT_EQ(rng.RollForWeights(weights), expected) << "roll " << i;
    }
    EXPECT_EQ(rng.rng.GetSeed(), shadow.GetSeed());
}

TEST_F(RNGManagerTest, SeedsFromTheAuthoredValueOrADrawnOneKeptInTheField) {
    XORShiftRandomizer one(1);
    EXPECT_EQ(Make(1).rng.Next(0, 100), one.Next(0, 100));
    // A negative authored seed is sign-extended into a large state word.
    EXPECT_EQ(Make(-1).rng.GetSeed(), ~std::uint64_t{0});

    // Fixes the source of the drawn seed, so the test gives the same result on each run.
    world.random().Seed(5);
    RNGManager& drawn = Make(42, /*randomize=*/true);
    EXPECT_GE(drawn.seed, 1);
    EXPECT_LE(drawn.seed, 999'998);
    // A generator built from the field alone must give the same numbers, so a randomized run can
    // be repeated from the seed it kept.
    XORShiftRandomizer expected(static_cast<std::uint64_t>(drawn.seed));
    EXPECT_EQ(drawn.rng.Next(0, 1'000'000), expected.Next(0, 1'000'000));
}

TEST_F(RNGManagerTest, ShuffleIsSeededAndKeepsTheElements) {
    RNGManager& a = Make(9);
    std::vector<int> empty, one{3};
    a.Shuffle(empty);
    a.Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{3});
    EXPECT_EQ(a.rng.GetSeed(), 9u) << "lists of 0 or 1 elements draw nothing";

    std::vector<int> first{1, 2, 3, 4, 5, 6}, second = first;
    a.Shuffle(first);
    World other; // one manager per world: the same seed in another gives the same order
    RNGManager* b = nullptr;
    {
        World::BuildScope scope(other);
        b = other.CreateObject("RNG").AddComponent<RNGManager>();
        b->seed = 9;
    }
    b->Shuffle(second);
    EXPECT_EQ(first, second);
    // Sorted only after the two orders have been compared, to check that no element was lost or
    // doubled.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RNGManagerTest, ChanceRollsCompareOneDrawWithTheValue) {
    RNGManager& rng = Make(3);
    XORShiftRandomizer shadow(3);
    // Each roll is matched by one shadow draw over the same range, so these lines have to stay in
    // step and in this order.
    EXPECT_EQ(rng.Roll100(50.0f), shadow.Next(0.0f, 100.0f) < 50.0f);
    EXPECT_EQ(rng.Roll1(0.3f), shadow.Next(0.0f, 1.0f) < 0.3f);
    EXPECT_EQ(rng.Roll(5.0f, 0.0f, 10.0f), shadow.Next(0.0f, 10.0f) < 5.0f);
    // The minimum lies above the maximum, so the roll is refused. The shadow makes no draw for it,
    // and the states must still agree.
    EXPECT_FALSE(rng.Roll(5.0f, 10.0f, 0.0f));
    EXPECT_EQ(rng.rng.GetSeed(), shadow.GetSeed()) << "a refused range draws nothing";
}

} // namespace
} // namespace br::game
