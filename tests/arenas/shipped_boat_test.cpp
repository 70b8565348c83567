// The shipped boat arena template, ridden through: its authored layout must suit the conveyor's
// rules, or the ride breaks in ways no code test sees (pieces that pile up when the loop starts, a
// landing never reached, a second part left hidden).
#include "../units/UnitsFixture.h"

#include "app/catalogue/Catalogue.h"
#include "arenas/BoatArena.h"
#include "arenas/Conveyable.h"
#include "arenas/LevelConveyorController.h"
#include "enemies/EnemyBrain.h"
#include "platform/content/ContentLibrary.h"
#include "platform/nav/NavigationWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace br::game::test {
namespace {

constexpr const char* kScene = R"({
  "name": "BoatTrial",
  "objects": [
    {"name": "Game", "components": [{"type": "GameManager"}]},
    {"name": "Pools", "components": [{"type": "PoolingManager", "fields": {
      "poolRecipes": ["ArenaSpawner", "DeathEffect", "ShieldBreak", "HitEffect"]}}]},
    {"template": "audio/SoundManager"},
    {"template": "arenas/BoatArena", "position": [0, 0, 0]}
  ]
})";

ContentFiles ShippedWithTrialScene() {
    std::vector<ContentError> errors;
    ContentFiles files = ContentLibrary::ReadFolder(BR_CONTENT_DIR, errors);
    if (!errors.empty()) throw std::runtime_error("shipped content: " + errors.front().ToString());
    if (!ContentLibrary::AddSceneFirst(files, "BoatTrial", kScene))
        throw std::runtime_error("project.json has no build list");
    return files;
}

struct ShippedBoat : UnitsFixture {
    std::unique_ptr<ContentLibrary> lib;
    void SetUp() override {
        app::RegisterEverything();
        UnitsFixture::SetUp();
        lib = ContentLibrary::LoadFiles(ShippedWithTrialScene());
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
    }
};

TEST_F(ShippedBoat, TheRideLoopsEveryPieceInsideTheBoundsAndLandsWithTheShoreAtTheBow) {
    ASSERT_TRUE(lib->ok());
    std::string error;
    ASSERT_TRUE(lib->InstantiateScene(0, *world, error)) << error;
    auto* arena = world->FindObjectOfType<BoatArena>();
    auto* conveyor = world->FindObjectOfType<LevelConveyorController>();
    ASSERT_NE(arena, nullptr);
    ASSERT_NE(conveyor, nullptr);
    ASSERT_EQ(conveyor->boatArena.get(), arena);
    ASSERT_EQ(arena->waves.size(), 2u);
    ASSERT_GE(conveyor->conveyables.size(), 6u) << "banks on both sides at least";
    GameObject* second = arena->secondPartObjects.get();
    ASSERT_NE(second, nullptr);
    const float dt = 1.0f / 60.0f;
    world->Step(dt);
    world->Step(dt);
    EXPECT_FALSE(second->activeSelf());

    arena->StartArena();
    for (int i = 0; i < 60 * 30 && conveyor->phase() == LevelConveyorController::Phase::Departure; ++i) world->Step(dt);
    ASSERT_EQ(conveyor->phase(), LevelConveyorController::Phase::Voyage);
    // The first loop step has run: nothing was below -280 when it came, so nothing jumped.
    for (const Ref<Conveyable>& piece : conveyor->conveyables) {
        const float z = piece->transform().localPosition.z;
        EXPECT_GE(z, Conveyable::kWrapBelow) << piece->gameObject().name;
        EXPECT_LT(z, Conveyable::kWrapTo) << piece->gameObject().name << " was past -280 as the loop began";
    }
    for (int i = 0; i < 60 * 20; ++i) world->Step(dt); // a fight of 20 s: the pieces loop round
    for (const Ref<Conveyable>& piece : conveyor->conveyables) {
        const float z = piece->transform().localPosition.z;
        EXPECT_GE(z, Conveyable::kWrapBelow) << piece->gameObject().name;
        EXPECT_LE(z, Conveyable::kWrapTo) << piece->gameObject().name;
    }

    std::vector<UnitCore*> enemies; // gathered first: each cleared wave leaves the list
    for (const BaseArena::Wave* wave : arena->waves)
        for (const Ref<EnemyBrain>& enemy : wave->waveEnemies) enemies.push_back(enemy->GetComponent<UnitCore>());
    for (UnitCore* enemy : enemies) enemy->Damage(1.0e6f);
    for (int i = 0; i < 60 * 30 && !arena->hasLanded(); ++i) world->Step(dt);
    ASSERT_TRUE(arena->hasLanded()) << "the endpoint lies within the arrival's reach";
    EXPECT_TRUE(second->activeSelf());
    // The landing shore's beach comes to rest against the raft's bow (local z 8.6).
    GameObject* shore = world->Find("LandingShore");
    ASSERT_NE(shore, nullptr);
    const Transform* beach = shore->transform().Find("Beach");
    ASSERT_NE(beach, nullptr);
    const float front = beach->position().z - beach->lossyScale().z * 0.5f;
    EXPECT_NEAR(front, 8.7f, 0.5f);
}

} // namespace
} // namespace br::game::test
