/*
 * Swings two objects with the same tilted rest rotation, three units apart, for ten seconds of
 * frames and measures their turn away from that rest. The first is held to its axis and amplitude;
 * the second, which differs just in position, shows that place shifts the swing.
 */
#include "platform/fx/Sway.h"

#include "platform/core/World.h"
#include "platform/math/MathUtil.h"

#include <gtest/gtest.h>

namespace br {
namespace {

TEST(SwayTest, SwingsAboutItsAxisWithinTheAmplitudeAroundItsRestAndNeighboursSwingApart) {
    World world;
    const glm::quat rest = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    Sway* sways[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject& flag = world.CreateObject("Flag");
        flag.transform().SetPosition({static_cast<float>(i) * 3.0f, 0, 0});
        flag.transform().localRotation = rest;
        sways[i] = flag.AddComponent<Sway>();
        sways[i]->axis = {1, 0, 0};
        sways[i]->amplitude = 10.0f;
    }
    float widest = 0.0f, apart = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        world.Step(1.0f / 60.0f);
        const glm::quat q = sways[0]->transform().localRotation;
        // As q is rest * swing, taking rest off on the left leaves the turn in the object's own
        // frame, and an x-only turn has its whole vector part in x.
        const glm::quat swing = glm::inverse(rest) * q;
        // Only about the local x axis.
        EXPECT_NEAR(glm::length(glm::vec3(swing.x, swing.y, swing.z)), std::abs(swing.x), 1e-4f);
        const float degrees = math::Angle(q, rest);
        EXPECT_LE(degrees, 10.0f + 1e-3f);
        widest = std::max(widest, degrees);
        apart = std::max(apart, math::Angle(q, sways[1]->transform().localRotation));
    }
    EXPECT_GT(widest, 8.0f) << "it uses most of its swing";
    EXPECT_GT(apart, 3.0f) << "two banners a few units apart are not in step";
}

} // namespace
} // namespace br
