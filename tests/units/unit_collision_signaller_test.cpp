/*
 * Drives a trigger sphere that raises an event with the UnitCore of an object whose collider
 * enters it. Several candidates stand at the origin, each but one failing a single condition:
 * wrong layer, collider on a child without a UnitCore, or no UnitCore at all. Entries are worked
 * out during World::Step, so the test moves objects, steps the world and then reads the collected
 * names.
 */
#include "app/catalogue/GameServices.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/StandardServices.h"
#include "units/UnitCollisionSignaller.h"
#include "units/UnitCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace br::game::test {
namespace {

constexpr int kHero = 6;
constexpr int kEnemy = 7;
constexpr int kTrigger = 10;

TEST(UnitCollisionSignaller, ReportsUnitsOnItsLayersWhoseOwnObjectEntersTheVolumeOncePerEntry) {
    World world;
    AddStandardServices(world);
    app::AddGameServices(world);
    GameObject& volume = world.CreateObject("ArenaGate");
    volume.SetLayer(kTrigger);
    volume.AddComponent<SphereCollider>()->isTrigger = true;
    auto* signaller = volume.AddComponent<UnitCollisionSignaller>();
    // The mask holds one bit per layer, so 1u << 6 admits Hero but not Troll on layer 7.
    signaller->collisionMask.bits = 1u << kHero;
    std::vector<std::string> reported;
    signaller->UnitCollisionEvent.Subscribe([&](UnitCore& u) { reported.push_back(u.gameObject().name); });

    auto unit = [&](const std::string& name, int layer, glm::vec3 at) -> GameObject& {
        GameObject& g = world.CreateObject(name);
        g.SetLayer(layer);
        g.transform().SetPosition(at);
        g.AddComponent<SphereCollider>();
        g.AddComponent<UnitCore>();
        return g;
    };
    GameObject& hero = unit("Hero", kHero, {0, 0, 0});
    unit("Troll", kEnemy, {0.2f, 0, 0});
    // A hero whose collider sits on a child: the child's object carries no UnitCore.
    GameObject& rider = world.CreateObject("Rider");
    rider.SetLayer(kHero);
    rider.AddComponent<UnitCore>();
    GameObject& saddle = world.CreateObject("Saddle", &rider.transform());
    saddle.SetLayer(kHero);
    saddle.AddComponent<SphereCollider>();
    // On the layer but not a unit.
    GameObject& banner = world.CreateObject("Banner");
    banner.SetLayer(kHero);
    banner.AddComponent<SphereCollider>();

    world.Step(0.016f);
    EXPECT_EQ(reported, std::vector<std::string>{"Hero"});
    world.Step(0.016f);
    EXPECT_EQ(reported.size(), 1u) << "staying inside reports nothing";

    // The step between leaving and returning is essential: moved out and back within one frame,
    // the hero would look as if it had stayed inside, and no second entry would be reported.
    hero.transform().SetPosition({10, 0, 0});
    world.Step(0.016f);
    hero.transform().SetPosition({0, 0, 0});
    world.Step(0.016f);
    EXPECT_EQ(reported, (std::vector<std::string>{"Hero", "Hero"})) << "entering again reports again";
}

} // namespace
} // namespace br::game::test
