/*
 * Checks the values a renderer carries for drawing and the trail an object leaves as it moves.
 * Property blocks keep colours and floats under integer ids looked up by name, and a renderer
 * takes a copy of the block it is given. Trails depend on time, so their test needs a world with
 * an FxSystem and moves the object before each step.
 */
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/PropertyBlock.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/TrailRenderer.h"

#include <gtest/gtest.h>

namespace br {
namespace {

TEST(PropertyBlock, StoresNamedColoursAndFloatsUnderStableIds) {
    const int flash = PropertyBlock::PropertyToID("_flash");
    EXPECT_EQ(PropertyBlock::PropertyToID("_flash"), flash);
    EXPECT_NE(PropertyBlock::PropertyToID("_flashColor"), flash);
    EXPECT_EQ(PropertyBlock::PropertyName(flash), "_flash");

    PropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    block.SetFloat(flash, 1.0f);
    block.SetFloat("_flash", 0.0f); // the same property, rewritten
    block.SetColor("_flashColor", {1, 0, 0, 1});
    EXPECT_EQ(block.floats().size(), 1u);
    EXPECT_EQ(block.GetFloat(flash), 0.0f);
    EXPECT_EQ(block.GetColor("_flashColor"), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(block.HasColor(flash)) << "colours and floats are separate";
    // A property that was never set gives back the fallback passed in.
    EXPECT_EQ(block.GetFloat(PropertyBlock::PropertyToID("_never"), 7.0f), 7.0f);
    block.Clear();
    EXPECT_TRUE(block.isEmpty());
}

TEST(Renderer, SettingABlockReplacesTheOneItHad) {
    World world;
    auto* r = world.CreateObject("Body").AddComponent<Renderer>();
    PropertyBlock fog;
    fog.SetColor("_fogColor", {0.2f, 0.3f, 0.4f, 1});
    r->SetPropertyBlock(fog);
    PropertyBlock flash;
    flash.SetFloat("_flash", 1.0f);
    // The second block replaces the first as a whole. If the two were merged, the fog colour would
    // still be there when the block is read back.
    r->SetPropertyBlock(flash);
    PropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_EQ(read, flash);
    EXPECT_FALSE(read.HasColor(PropertyBlock::PropertyToID("_fogColor")));
    fog.SetFloat("_flash", 0.5f); // the renderer holds its own copy
    EXPECT_EQ(r->propertyBlock().GetFloat("_flash"), 1.0f);
    EXPECT_TRUE(r->isMeshLike());
    auto* trail = world.CreateObject("Trail").AddComponent<TrailRenderer>();
    EXPECT_FALSE(trail->isMeshLike());
}

TEST(TrailRenderer, KeepsTheLastSecondsOfMovementUntilCleared) {
    World world;
    world.AddService<FxSystem>(world);
    GameObject& coin = world.CreateObject("Coin");
    auto* trail = coin.AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    // Each move of 1 unit is well over the minimum distance of 0.1, so each step adds a point. At
    // 0.1 s per step, a trail of 0.5 s keeps the last 5 of the 10.
    for (int i = 0; i < 10; ++i) {
        coin.transform().localPosition.x += 1.0f;
        world.Step(0.1f);
    }
    EXPECT_EQ(trail->pointCount(), 5u) << "points older than 0.5 s are gone";
    EXPECT_EQ(trail->points().back().position, glm::vec3(10, 0, 0));
    // Points go on ageing while the object rests, so the count drops from 5 to 4.
    world.Step(0.1f); // standing still adds nothing
    EXPECT_EQ(trail->pointCount(), 4u);
    trail->Clear();
    EXPECT_EQ(trail->pointCount(), 0u);
}

} // namespace
} // namespace br
