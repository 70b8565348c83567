/*
 * Checks how a custom effect picks its particle system, and that playing it through the base class
 * starts that system and its children. The choice is made without stepping the world.
 */
#include "effects/SimpleCustomEffect.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace br::game::test {
namespace {

TEST(SimpleCustomEffect, KeepsItsAuthoredEffectOrTakesTheFirstBelowItAndPlaysItWithItsChildren) {
    World world;
    GameObject& weapon = world.CreateObject("Weapon");
    GameObject& flash = world.CreateObject("Flash", &weapon.transform());
    auto* first = flash.AddComponent<ParticleSystem>();
    GameObject& flashChild = world.CreateObject("Glints", &flash.transform());
    auto* glints = flashChild.AddComponent<ParticleSystem>();
    GameObject& muzzle = world.CreateObject("Muzzle", &weapon.transform());
    auto* authored = muzzle.AddComponent<ParticleSystem>();
    for (ParticleSystem* p : {first, glints, authored}) p->emissionRate = 50.0f;

    World assets{World::Kind::Assets};
    GameObject& holder = assets.CreateObject("Holder");
    // The template points at a particle system in the live world, outside its own hierarchy, so
    // the copy must keep that pointer and not search.
    holder.AddComponent<SimpleCustomEffect>()->effect = authored;
    auto* withAuthored = world.Instantiate(holder, &weapon.transform()).GetComponent<SimpleCustomEffect>();
    // Has no effect set, so it searches below the weapon, where Flash was created before Muzzle.
    auto* found = weapon.AddComponent<SimpleCustomEffect>();

    EXPECT_EQ(withAuthored->effect.get(), authored);
    EXPECT_EQ(found->effect.get(), first);

    BaseCustomEffect& strike = *found;
    strike.Play();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(glints->isPlaying()) << "with its children";
    EXPECT_FALSE(authored->isPlaying());
}

} // namespace
} // namespace br::game::test
