#include "flow/DifficultyManager.h"

#include "flow/FlowTypes.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

namespace br::game {
namespace {

// A scene with three looks, each with its own decoration and sky, and a decoration hidden at Easy.
struct DifficultyScene : ::testing::Test {
    MemorySettingsStore store;
    World assets{World::Kind::Assets};
    SkyMaterial skies[3];
    std::unique_ptr<World> world;
    GameObject* decoration[3] = {};
    GameObject* hideForEasy = nullptr;
    DifficultyManager* manager = nullptr;

    void Load(int storedDifficulty) {
        store.SetInt("gk_difficulty", storedDifficulty);
        world = std::make_unique<World>();
        world->AddService<Prefs>(store);
        World::BuildScope scope(*world); // like a scene load: hooks run once everything exists
        for (int d = 0; d < 3; ++d) decoration[d] = &world->CreateObject("Decoration" + std::to_string(d));
        hideForEasy = &world->CreateObject("NightOnly");
        GameObject& g = world->CreateObject("DifficultyManager");
        manager = g.AddComponent<DifficultyManager>();
        for (int d = 0; d < 3; ++d) {
            DifficultyMaterialOverride e;
            e.difficulty = static_cast<Difficulty>(d);
            e.parent = decoration[d];
            e.skyboxMaterial = &skies[d];
            e.tint = glm::vec4(0.1f * static_cast<float>(d + 1));
            e.shadowCutoff = 0.25f * static_cast<float>(d + 1);
            manager->materialOverrides.push_back(e);
        }
        manager->hideForEasy = hideForEasy;
    }
};

TEST_F(DifficultyScene, EasyShowsItsOwnLookAndHidesTheRest) {
    Load(0);
    EXPECT_EQ(manager->activeDifficulty, Difficulty::Easy);
    EXPECT_TRUE(decoration[0]->activeSelf());
    EXPECT_FALSE(decoration[1]->activeSelf());
    EXPECT_FALSE(decoration[2]->activeSelf());
    EXPECT_FALSE(hideForEasy->activeSelf());
    EXPECT_EQ(RenderSettings::Of(*world).sky(), &skies[0]);
    EXPECT_FLOAT_EQ(manager->difficultyMaterialOverrides.GetColor("_tint").x, 0.1f);
    EXPECT_FLOAT_EQ(manager->difficultyMaterialOverrides.GetFloat("_shadowCutoff"), 0.25f);
    EXPECT_EQ(manager->difficultyMaterialOverrides.colors().size(), 4u);
    EXPECT_EQ(manager->difficultyMaterialOverrides.floats().size(), 2u);
}

TEST_F(DifficultyScene, MediumKeepsTheNightOnlyDecoration) {
    Load(1);
    EXPECT_TRUE(hideForEasy->activeSelf());
    EXPECT_TRUE(decoration[1]->activeSelf());
    EXPECT_FALSE(decoration[0]->activeSelf());
    EXPECT_EQ(RenderSettings::Of(*world).sky(), &skies[1]);
}

TEST_F(DifficultyScene, AStoredDifficultyOutsideTheRangeMatchesNoLook) {
    Load(7);
    for (GameObject* d : decoration) EXPECT_FALSE(d->activeSelf());
    EXPECT_TRUE(hideForEasy->activeSelf());
    EXPECT_TRUE(manager->difficultyMaterialOverrides.isEmpty());
}

} // namespace
} // namespace br::game
