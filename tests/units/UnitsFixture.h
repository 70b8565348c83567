#pragma once
// Small unit scenes built in code: a live world with the shell's services, units as a sphere
// collider beside a UnitCore, and sensors made of sphere or box shapes.
#include "app/catalogue/GameServices.h"
#include "combat/CombatTypes.h"
#include "flow/GameManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/StandardServices.h"
#include "units/BoxSensorPrimitive.h"
#include "units/SphereSensorPrimitive.h"
#include "units/UnitCore.h"
#include "units/UnitSensor.h"
#include "units/UnitTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace br::game::test {

inline constexpr int kHeroLayer = 6;
inline constexpr int kEnemyLayer = 7;
inline constexpr int kWallLayer = 15;

inline LayerMask Mask(int layer) { return LayerMask{1u << layer}; }

struct UnitsFixture : ::testing::Test {
    StandardServiceOptions services; ///< what every world here is made with; fill before SetUp
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;

    void SetUp() override {
        RegisterUnitTypes();
        RegisterCombatTypes();
        NewWorld();
    }
    void TearDown() override { world.reset(); }

    /// Replaces the world with an empty one that has the runtime's and the game's services.
    void NewWorld() {
        world.reset();
        world = std::make_unique<World>();
        AddStandardServices(*world, services);
        app::AddGameServices(*world);
        physics = world->service<PhysicsWorld>();
    }

    GameObject& Object(const std::string& name, const glm::vec3& position, int layer = 0, Transform* parent = nullptr) {
        GameObject& g = world->CreateObject(name, parent);
        g.transform().SetPosition(position);
        g.SetLayer(layer);
        return g;
    }
    /// A unit standing at `position`: its body is a sphere of `radius` around its origin.
    UnitCore& Unit(const std::string& name, const glm::vec3& position, int layer = kEnemyLayer, float radius = 0.5f) {
        GameObject& g = Object(name, position, layer);
        g.AddComponent<SphereCollider>()->radius = radius;
        auto* core = g.AddComponent<UnitCore>();
        physics->SyncTransforms();
        return *core;
    }
    /// A 40 x 40 walkable floor with its top at y = 0.
    void Floor() {
        GameObject& g = Object("Floor", {0, -0.5f, 0});
        auto* src = g.AddComponent<NavMeshSource>();
        src->size = {40, 1, 40};
        src->area = NavSourceArea::Walkable;
        std::string error;
        ASSERT_TRUE(BuildNavMesh(*world, error)) << error;
    }
    BoxCollider& Wall(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        GameObject& g = Object(name, position, kWallLayer);
        auto* box = g.AddComponent<BoxCollider>();
        box->size = size;
        physics->SyncTransforms();
        return *box;
    }
    /// A sensor object whose shapes are added by the callers (below it or on it) before Ready().
    GameObject& SensorObject(const std::string& name, const glm::vec3& position) {
        return Object(name, position);
    }
    SphereSensorPrimitive& SphereShape(GameObject& at, float radius, int cache = 8) {
        // Built inactive so that the authored length is in place when the buffer is made.
        at.SetActive(false);
        auto* s = at.AddComponent<SphereSensorPrimitive>();
        s->size = radius;
        s->colliderCacheLength = cache;
        at.SetActive(true);
        return *s;
    }
    /// The sensor on `at`, created once its shapes exist.
    UnitSensor& Sensor(GameObject& at, LayerMask targets, LayerMask blockers = {}, bool sort = false, bool limitHeight = false) {
        at.SetActive(false);
        auto* sensor = at.AddComponent<UnitSensor>();
        sensor->targetLayers = targets;
        sensor->lineOfSightBlockers = blockers;
        sensor->sortUnitsByDistance = sort;
        sensor->limitHeight = limitHeight;
        at.SetActive(true);
        return *sensor;
    }
    /// A level that runs: attacks count down only while it does.
    GameManager& ActiveLevel() {
        auto* game = world->CreateObject("Game").AddComponent<GameManager>();
        game->isLevelActive = true;
        return *game;
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->Step(dt);
    }
    static std::vector<std::string> NamesOf(const UnitList& units) {
        std::vector<std::string> names;
        for (const UnitCore* u : units) names.push_back(u->gameObject().name);
        return names;
    }
};

} // namespace br::game::test
