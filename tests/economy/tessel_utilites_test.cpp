/*
 * Checks the economy's free helper functions for drop arcs, the health-style colour ramp and list
 * shuffling against worked values.
 */
#include "economy/TesselUtilites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace br::game {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(TesselUtilites, ParabolicLerpPeaksAtHalfTheHeightGiven) {
    const glm::vec3 start{0, 1, 0}, end{10, 3, -4};
    ExpectNear(TesselUtilites::ParabolicLerp(start, end, 8.0f, 0.0f), start);
    ExpectNear(TesselUtilites::ParabolicLerp(start, end, 8.0f, 1.0f), end);
    // The arc adds -2 * 8 * t * t + 2 * 8 * t to the height. At t = 0.5 that is -4 + 8 = 4, half
    // of the 8 passed in.
    ExpectNear(TesselUtilites::ParabolicLerp(start, end, 8.0f, 0.5f), (start + end) * 0.5f + glm::vec3{0, 4, 0});
    // Past the end the line stops but the arc goes on below it: the drop ends in the ground.
    ExpectNear(TesselUtilites::ParabolicLerp(start, end, 8.0f, 1.5f), end + glm::vec3{0, -2.0f * 8 * 2.25f + 2 * 8 * 1.5f, 0});
}

TEST(TesselUtilites, ColourRampRunsRedYellowGreen) {
    struct Case {
        float t;
        glm::vec4 colour;
    };
    // The ramp has two halves that meet at 0.5, so 0.25 is midway from red to yellow: green is
    // 0.9216 / 2 = 0.4608. Values below 0 or above 1 give the end colours.
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},
        {0.0f, {1, 0, 0, 1}},
        {0.25f, {1, 0.46078432f, 0.0078431375f, 1}},
        {0.5f, {1, 0.92156863f, 0.015686275f, 1}},
        {1.0f, {0, 1, 0, 1}},
        {2.0f, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const glm::vec4 got = TesselUtilites::LerpFromGreenToRed(c.t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.colour[i], 1e-6f) << "t=" << c.t << " channel " << i;
    }
}

TEST(TesselUtilites, ShuffleKeepsTheElementsAndLeavesTinyListsAlone) {
    Random random(7);
    std::vector<int> empty, one{42};
    TesselUtilites::Shuffle(random, empty);
    TesselUtilites::Shuffle(random, one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{42});

    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    bool moved = false;
    // A fair shuffle of 8 elements may return the same order, once in 40320 times, so a few more
    // rounds are allowed before the test calls the list unmoved.
    for (int round = 0; round < 5 && !moved; ++round) {
        TesselUtilites::Shuffle(random, list);
        moved = list != std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
    }
    EXPECT_TRUE(moved);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace
} // namespace br::game
