// The shipped arena template, instanced by a small scene the way a level adds it: the scene puts
// its waves below the instance and points the arena at them; a hero walks up the road into it.
#include "../units/UnitsFixture.h"

#include "app/catalogue/Catalogue.h"
#include "arenas/ArenaController.h"
#include "arenas/ArenaEvents.h"
#include "enemies/EnemyBrain.h"
#include "heroes/PartyView.h"
#include "platform/content/ContentLibrary.h"
#include "platform/nav/NavigationWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace br::game::test {
namespace {

constexpr const char* kScene = R"({
  "name": "ArenaTrial",
  "objects": [
    {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [60, 1, 80]}},
      {"type": "NavMeshSource", "fields": {"size": [60, 1, 80], "area": "Walkable"}}]},
    {"name": "Game", "components": [{"type": "GameManager"}]},
    {"name": "Pools", "components": [{"type": "PoolingManager", "fields": {
      "poolRecipes": ["ArenaSpawner", "DeathEffect", "ShieldBreak", "HitEffect"]}}]},
    {"template": "audio/SoundManager"},
    {"template": "heroes/Warrior", "name": "Walker", "position": [0, 0, -24]},
    {"template": "arenas/Arena", "position": [0, 0, 0],
     "overrides": [{"path": "", "components": [{"type": "ArenaController", "fields": {"waveParent": "Arena/Fight"}}]}],
     "children": [
       {"name": "Fight", "children": [
         {"name": "Wave1", "children": [
           {"template": "units/MeleeTroll", "name": "Troll A", "position": [-3, 0, 4]},
           {"template": "units/MeleeTroll", "name": "Troll B", "position": [3, 0, 4]}]},
         {"name": "Wave2", "children": [
           {"template": "units/MeleeTroll", "name": "Troll C", "position": [0, 0, 6]}]}]}]}
  ]
})";

/// Every shipped content file, with the trial scene first in the build list.
ContentFiles ShippedWithTrialScene() {
    std::vector<ContentError> errors;
    ContentFiles files = ContentLibrary::ReadFolder(BR_CONTENT_DIR, errors);
    if (!errors.empty()) throw std::runtime_error("shipped content: " + errors.front().ToString());
    if (!ContentLibrary::AddSceneFirst(files, "ArenaTrial", kScene))
        throw std::runtime_error("project.json has no build list");
    return files;
}

struct ShippedArena : UnitsFixture {
    std::unique_ptr<ContentLibrary> lib;
    void SetUp() override {
        app::RegisterEverything();
        UnitsFixture::SetUp();
        lib = ContentLibrary::LoadFiles(ShippedWithTrialScene());
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
    }
};

TEST_F(ShippedArena, AHeroWalkingUpTheRoadStartsItAndItsFirstWaveIsReleased) {
    ASSERT_TRUE(lib->ok());
    std::string error;
    ASSERT_TRUE(lib->InstantiateScene(0, *world, error)) << error;
    ASSERT_TRUE(BuildNavMesh(*world, error)) << error;
    auto* arena = world->FindObjectOfType<ArenaController>();
    ASSERT_NE(arena, nullptr);
    ASSERT_EQ(arena->waves.size(), 2u) << "the scene's waves below the instance";
    GameObject* blocker = arena->navmeshObstacle.get();
    ASSERT_NE(blocker, nullptr);
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_FALSE(world->Find("Troll A")->activeSelf()) << "dormant until summoned";
    auto* hero = world->Find("Walker")->GetComponent<HeroUnitCore>();
    PartyView::Of(*world).activeHero = hero;

    std::vector<std::string> lines;
    auto& events = *world->service<ArenaEvents>();
    events.ArenaStarted.Subscribe([&](BaseArena& a) { lines.push_back("started " + a.gameObject().name); });
    events.WaveStarted.Subscribe([&](BaseArena&, int w, int n) { lines.push_back("wave " + std::to_string(w) + " of " + std::to_string(n)); });
    events.EnemySpawned.Subscribe([&](BaseArena&, EnemyBrain& e) { lines.push_back("spawned " + e.gameObject().name); });

    // Up the road along +z until the trigger across the entry reports the hero.
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 600 && lines.empty(); ++i) {
        hero->transform().Translate({0, 0, 6.0f * dt});
        world->Step(dt);
    }
    ASSERT_EQ(lines, (std::vector<std::string>{"wave 0 of 2", "started Arena"}));
    // The trigger lies well inside the entry gate (local z -12.5), so that a party whose
    // followers run ahead of the leader is in when the gates close, and short of the middle.
    EXPECT_GT(hero->transform().position().z, -12.0f) << "inside the entry gate";
    EXPECT_LT(hero->transform().position().z, -2.0f) << "short of the middle";
    EXPECT_TRUE(blocker->activeSelf());
    GameObject* flag = arena->flagTransform.get();
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->activeSelf());

    for (int i = 0; i < 200; ++i) world->Step(dt);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_TRUE(world->Find("Troll A")->activeSelf());
    EXPECT_TRUE(world->Find("Troll B")->activeSelf());
    EXPECT_FALSE(world->Find("Troll C")->activeSelf()) << "wave 2 waits";
    EXPECT_NEAR(flag->transform().localPosition.y, ArenaController::kRestHeight, 1e-3f);
}

} // namespace
} // namespace br::game::test
