/*
 * Checks how DifficultyManager turns the stored difficulty into a scene's look: which decoration
 * is active, which sky is set and which material values are overridden. The tests write
 * gk_difficulty first and then build the objects inside a BuildScope, so the manager's hooks run
 * when the scope closes and find every field filled in. The last test takes the look from a
 * template in a separate assets world and checks that the manager works on its own copy.
 */
#include "flow/DifficultyManager.h"

#include "flow/FlowTypes.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

namespace br::game {
namespace {

// A scene with three looks, each with its own decoration and sky, and a decoration hidden at Easy.
struct DifficultyScene : ::testing::Test {
    // The store and the skies are declared ahead of the world, so the world is destroyed first,
    // while the sky its render settings point to still exists.
    MemorySettingsStore store;
    World assets{World::Kind::Assets};
    SkyMaterial skies[3];
    std::unique_ptr<World> world;
    GameObject* decoration[3] = {};
    GameObject* hideForEasy = nullptr;
    DifficultyManager* manager = nullptr;

    // Builds the whole scene for one stored difficulty. The scope lasts until this method returns,
    // so the manager acts only after its overrides and hideForEasy are set, although it was added
    // before them.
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
            // Each look gets its own numbers, tints 0.1, 0.2, 0.3 and cutoffs 0.25, 0.5, 0.75, so
            // a value read back tells which entry was applied.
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
    // Compared by address: the skies are alike in content, and only the pointer shows which one
    // was chosen.
    EXPECT_EQ(RenderSettings::Of(*world).sky(), &skies[0]);
    EXPECT_FLOAT_EQ(manager->difficultyMaterialOverrides.GetColor("_tint").x, 0.1f);
    EXPECT_FLOAT_EQ(manager->difficultyMaterialOverrides.GetFloat("_shadowCutoff"), 0.25f);
    // The totals pin the full set of overridden properties, so adding or dropping one in the
    // manager has to be matched here.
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
    // The looks cover 0 to 2, so 7 equals none of them: every decoration is switched off and no
    // override is written. The night decoration stays, because only Easy hides it.
    Load(7);
    for (GameObject* d : decoration) EXPECT_FALSE(d->activeSelf());
    EXPECT_TRUE(hideForEasy->activeSelf());
    EXPECT_TRUE(manager->difficultyMaterialOverrides.isEmpty());
}

TEST(DifficultyLookTemplate, ACopyBelowTheManagerReplacesItsEntriesAndItsDecorationsAreTheCopys) {
    RegisterFlowTypes(); // references inside a copy are re-pointed through the registered fields
    MemorySettingsStore store;
    store.SetInt("gk_difficulty", 1);
    World assets{World::Kind::Assets};
    SkyMaterial dusk;
    GameObject& look = assets.CreateObject("Forest");
    GameObject& day = assets.CreateObject("Day", &look.transform());
    GameObject& evening = assets.CreateObject("Dusk", &look.transform());
    GameObject& night = assets.CreateObject("NightOnly", &look.transform());
    auto* l = look.AddComponent<DifficultyLook>();
    // Easy gets Day with tint 1.0 and no sky, Medium gets Dusk with tint 0.5 and the dusk sky.
    // Stored difficulty 1 should therefore pick the second entry.
    for (auto [d, parent] : {std::pair{Difficulty::Easy, &day}, std::pair{Difficulty::Medium, &evening}}) {
        DifficultyMaterialOverride e;
        e.difficulty = d;
        e.parent = parent;
        e.tint = glm::vec4(d == Difficulty::Medium ? 0.5f : 1.0f);
        if (d == Difficulty::Medium) e.skyboxMaterial = &dusk;
        l->materialOverrides.push_back(e);
    }
    l->hideForEasy = &night;

    World world;
    world.AddService<Prefs>(store);
    DifficultyManager* manager = nullptr;
    {
        // The inner block ends the scope after look is assigned; the hooks run at its closing
        // brace, before the checks.
        World::BuildScope scope(world);
        manager = world.CreateObject("DifficultyManager").AddComponent<DifficultyManager>();
        DifficultyMaterialOverride own; // replaced by the look's
        own.difficulty = Difficulty::Medium;
        // 0.9 occurs nowhere in the template, so reading 0.5 further down proves that this entry
        // is gone and not merely outvoted.
        own.tint = glm::vec4(0.9f);
        manager->materialOverrides.push_back(own);
        manager->look = &look;
    }
    // One child only: the template was copied beneath the manager a single time.
    ASSERT_EQ(manager->transform().childCount(), 1u);
    Transform& copy = *manager->transform().GetChild(0);
    EXPECT_FALSE(copy.Find("Day")->gameObject().activeSelf()) << "the copy's decoration, not the template's";
    EXPECT_TRUE(copy.Find("Dusk")->gameObject().activeSelf());
    EXPECT_TRUE(day.activeSelf()) << "the template itself is never changed";
    // The manager's own hideForEasy was never set here. It comes from the look, re-pointed from
    // the template's object to the one with the same name in the copy.
    EXPECT_EQ(manager->hideForEasy.get(), &copy.Find("NightOnly")->gameObject());
    EXPECT_FLOAT_EQ(manager->difficultyMaterialOverrides.GetColor("_tint").x, 0.5f);
    EXPECT_EQ(RenderSettings::Of(world).sky(), &dusk);
}

} // namespace
} // namespace br::game
