/*
 * Lets two child objects drift on a flow along z for 600 frames, recording how far the first one
 * travels and bobs. The second supplies a height to compare with, because it starts two units away
 * across the flow.
 */
#include "platform/fx/WaterSurface.h"

#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace br {
namespace {

TEST(WaterSurfaceTest, ChildrenDriftWithTheFlowWrapWithinTheLengthAndBobOutOfStep) {
    World world;
    GameObject& water = world.CreateObject("Water");
    GameObject& a = world.CreateObject("RippleA", &water.transform());
    GameObject& b = world.CreateObject("RippleB", &water.transform());
    a.transform().localPosition = {0, 0.1f, 0};
    b.transform().localPosition = {2, 0.1f, 0};
    auto* surface = water.AddComponent<WaterSurface>();
    surface->flow = {0, 0, 2};
    surface->length = 10.0f;
    surface->bob = 0.2f;

    float minZ = 1e9f, maxZ = -1e9f, previousZ = 0.0f;
    int wraps = 0;
    bool apart = false;
    for (int frame = 0; frame < 600; ++frame) { // ten seconds: two units a second wraps twice
        world.Step(1.0f / 60.0f);
        const glm::vec3 p = a.transform().localPosition;
        EXPECT_FLOAT_EQ(p.x, 0.0f) << "across the flow nothing moves";
        EXPECT_LE(std::abs(p.y - 0.1f), 0.2f + 1e-5f);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        // A frame drifts 2 / 60 = 0.033 units forward, so a fall of more than 5 must be a wrap,
        // which drops z by about 10. Starting from 0, the wraps come near 2.5 s and 7.5 s.
        if (frame > 0 && p.z < previousZ - 5.0f) ++wraps;
        previousZ = p.z;
        apart |= std::abs(p.y - b.transform().localPosition.y) > 0.05f;
    }
    EXPECT_GE(minZ, -5.0f - 1e-4f);
    EXPECT_LE(maxZ, 5.0f + 1e-4f);
    EXPECT_GT(maxZ - minZ, 9.5f) << "it runs the whole length";
    EXPECT_EQ(wraps, 2);
    EXPECT_TRUE(apart) << "neighbours bob out of step";
}

} // namespace
} // namespace br
