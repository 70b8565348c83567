/*
 * Hands the content loader a small project held in memory as path-to-text pairs, then checks the
 * live objects that its one scene produces. Each test follows the same path: JSON text goes
 * through ContentLibrary::LoadFiles, the library's scene entries become the world's build list,
 * and LoadScene(0) instances the templates the scene names. Component types have to be registered
 * before the load, because the JSON refers to them by name. The library has to outlive the world,
 * which is why both tests end by resetting the world.
 */
#include "HeroesFixture.h"

#include "heroes/PlayerManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/content/ContentLibrary.h"
#include "platform/fx/FxSystem.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"

#include <nlohmann/json.hpp>

namespace br::game::test {
namespace {

struct HeroTemplatesTest : HeroesFixture {
    void SetUp() override {
        HeroesFixture::SetUp();
        // HeroesFixture registers the hero types; the templates also name NavMeshAgent, Animator
        // and ParticleSystem, and a type the loader doesn't know is a load error.
        RegisterContentTypes();
        RegisterPhysicsTypes();
        RegisterNavTypes();
        RegisterAnimTypes();
        RegisterFxTypes();
    }
    // A layer's index in the list is its number, so naming the slots kHeroLayer and kWallLayer
    // ties the JSON names "Hero" and "Walls" to the numbers the fixture uses. That is what lets a
    // test compare an authored ["Walls"] with Mask(kWallLayer).
    static std::string Project() {
        nlohmann::json layers = nlohmann::json::array();
        for (int i = 0; i < 32; ++i) layers.push_back("");
        layers[0] = "Default";
        layers[kHeroLayer] = "Hero";
        layers[kWallLayer] = "Walls";
        // In a braced json value, a list of pairs that each start with a string becomes an object,
        // while the lone string in braces becomes a one-element array. The build list therefore
        // holds one scene, at index 0.
        return nlohmann::json{{"layers", layers},
                              {"collisions", nlohmann::json::object()},
                              {"buildList", {"scenes/Main.json"}},
                              {"tweens", {{"capacity", 10}, {"sequenceCapacity", 10}}}}
            .dump();
    }
};

// A ranger's two templates as the party will use them: the tier-1 hero it spawns, naming the
// tier-3 hero it puts in its place.
TEST_F(HeroTemplatesTest, AHeroTemplateLoadsItsAuthoredFieldsAndNamesItsTierThreeSuccessor) {
    // References inside a template are paths that start at the template's own root name,
    // "Ranger/...", and they still resolve although the scene names its instance "Ranger A". The
    // successor carries a plain HeroUnitCore, with no upgrade fields.
    ContentFiles files{
        {"project.json", Project()},
        {"templates/heroes/RangerT3.json", R"({"name": "RangerT3", "layer": "Hero", "components": [
            {"type": "NavMeshAgent"},
            {"type": "HeroBrain", "fields": {"obstacleLayers": ["Walls"], "sensorDelay": 0.2}},
            {"type": "HeroUnitMover", "fields": {"moveSpeed": 5}},
            {"type": "HeroUnitCore", "fields": {"maxHP": 80, "freeSpeed": 5, "lockedSpeed": 3,
                                                "heroType": "Ranger", "heroTier": "T3"}} ]})"},
        {"templates/heroes/Ranger.json", R"({"name": "Ranger", "layer": "Hero",
          "components": [
            {"type": "NavMeshAgent"},
            {"type": "HeroBrain", "fields": {"obstacleLayers": ["Walls"]}},
            {"type": "HeroUnitMover", "fields": {"moveSpeed": 4}},
            {"type": "MeleeAttack", "fields": {"damage": 4, "cooldown": 1}},
            {"type": "UnitVFX"},
            {"type": "UpgradableHeroCore", "fields": {"maxHP": 30, "maxShield": 5, "freeSpeed": 4,
                "lockedSpeed": 2.5, "heroType": "Ranger", "heroTier": "T1", "startWithPulse": true,
                "accentColor": "#33CC66", "upgradeEffect": "Ranger/Upgrade", "spawnEffect": "Ranger/Spawn",
                "upgradedHP": 40, "upgradedDamage": 6, "upgradedAttackCooldown": 0.8,
                "t3HeroPrefab": {"template": "heroes/RangerT3"}}} ],
          "children": [
            {"name": "Model", "components": [{"type": "Animator"}]},
            {"name": "Upgrade", "components": [{"type": "ParticleSystem"}]},
            {"name": "Spawn", "components": [{"type": "ParticleSystem"}]},
            {"name": "PowerUps", "components": [
                {"type": "PowerUpController", "fields": {"shieldSphere": "Ranger/PowerUps/Bubble",
                    "shieldFormEffect": "Ranger/PowerUps/Glow", "hotshotTrails": "Ranger/PowerUps/Trails",
                    "warmongerActivationEffect": "Ranger/PowerUps/Glow",
                    "warmongerEffects": ["Ranger/PowerUps/Glow"]}} ],
             "children": [
                {"name": "Bubble", "active": false},
                {"name": "Trails", "active": false},
                {"name": "Glow", "components": [{"type": "ParticleSystem"}]} ]} ]})"},
        {"scenes/Main.json", R"({"name": "Main", "objects": [
            {"template": "heroes/Ranger", "name": "Ranger A", "position": [1, 0, 2]} ]})"},
    };
    auto lib = ContentLibrary::LoadFiles(files);
    // The message is evaluated only when the check fails, so errors()[0] isn't read from an empty
    // list.
    ASSERT_TRUE(lib->ok()) << lib->errors()[0].ToString();
    world->SetBuildList(lib->SceneEntries());
    ASSERT_TRUE(world->LoadScene(0));

    auto* ranger = world->FindObjectOfType<UpgradableHeroCore>();
    ASSERT_NE(ranger, nullptr);
    EXPECT_EQ(ranger->heroType, HeroType::Ranger);
    EXPECT_EQ(ranger->heroTier, HeroTier::T1);
    // "#33CC66" is 51, 204 and 102 out of 255, which gives 0.2, 0.8 and 0.4; with no alpha digits,
    // alpha is 1.
    EXPECT_EQ(ranger->accentColor, glm::vec4(0.2f, 0.8f, 0.4f, 1.0f));
    EXPECT_EQ(ranger->upgradedAttackCooldown, 0.8f);
    // The JSON sets no heroBrain, so this link is made in code while the scene loads, before any
    // frame runs.
    ASSERT_NE(ranger->heroBrain.get(), nullptr);
    EXPECT_EQ(ranger->heroBrain->obstacleLayers, Mask(kWallLayer));
    // The copy's references lead into the copy.
    PowerUpController* powerUps = ranger->powerUpController.get();
    ASSERT_NE(powerUps, nullptr);
    EXPECT_EQ(powerUps->coreUnit.get(), ranger);
    // A pointer left on the template's own bubble would also be non-null; only the parent check
    // tells the two apart.
    EXPECT_TRUE(powerUps->shieldSphere->transform().IsChildOf(ranger->transform()));
    ASSERT_EQ(powerUps->warmongerEffects.size(), 1u);
    EXPECT_TRUE(powerUps->warmongerEffects[0]->transform().IsChildOf(ranger->transform()));
    EXPECT_TRUE(ranger->spawnEffect->transform().IsChildOf(ranger->transform()));
    Frames(1);
    // The first frame gives the mover the core's freeSpeed, authored as 4 like its own moveSpeed.
    // A value of 2.5 would mean lockedSpeed was applied.
    EXPECT_EQ(ranger->mover->moveSpeed, 4.0f);

    // The party's tier-3 replacement: a copy of the successor where the old hero stands.
    ASSERT_NE(ranger->t3HeroPrefab.get(), nullptr);
    // The prefab reference points at a component inside the template, so its gameObject() is what
    // gets copied. The old hero stays in the world here.
    GameObject& copy = world->Instantiate(ranger->t3HeroPrefab->gameObject(), ranger->transform().position(),
                                          ranger->transform().rotation());
    auto* successor = copy.GetComponent<HeroUnitCore>();
    ASSERT_NE(successor, nullptr);
    EXPECT_EQ(successor->heroTier, HeroTier::T3);
    // Only maxHP is authored; current health is already full when Instantiate returns, before a
    // frame has run.
    EXPECT_EQ(successor->currentHP, 80.0f);
    EXPECT_NE(successor->heroBrain.get(), nullptr);
    Frames(1);
    EXPECT_EQ(successor->mover->moveSpeed, 5.0f);
    EXPECT_EQ(successor->mover->navAgent()->stoppingDistance, 1.0f);
    // The library is a local and the world belongs to the fixture, so without this the library
    // would be destroyed first. The ranger, copy and successor pointers are dead from here on.
    world.reset(); // before the library that holds the templates
}

// The party as a level scene authors it: its heroes come from the type's templates, the first
// at the spawn point, and the input curve and starting list load as written.
TEST_F(HeroTemplatesTest, AnAuthoredPartyBuildsItsStartingHeroesFromTheTemplatesItNames) {
    // Splices the type into both the name and heroType, unescaped, so it must be spelled as the
    // loader expects. Attack, effects and power-ups are left out; the party builds without them.
    const auto hero = [](const char* type) {
        return std::string(R"({"name": ")") + type + R"(", "layer": "Hero", "components": [
            {"type": "NavMeshAgent"}, {"type": "HeroBrain"}, {"type": "HeroUnitMover"},
            {"type": "UpgradableHeroCore", "fields": {"heroType": ")" + type + R"("}} ]})";
    };
    // The starting list puts Ranger before Warrior, the reverse of the prefab fields, so the order
    // checked below can only come from the list.
    ContentFiles files{
        {"project.json", Project()},
        {"templates/heroes/Warrior.json", hero("Warrior")},
        {"templates/heroes/Ranger.json", hero("Ranger")},
        {"scenes/Main.json", R"({"name": "Main", "objects": [
            {"name": "Spawn", "position": [4, 0, -1]},
            {"name": "Party", "components": [{"type": "PlayerManager", "fields": {
                "spawnPosition": "Spawn",
                "inputCurve": {"keys": [[0, 0, 0, 0], [0.5, 1, 0, 0]]},
                "startingHeroes": ["Ranger", "Warrior"],
                "warriorPrefab": {"template": "heroes/Warrior"},
                "rangerPrefab": {"template": "heroes/Ranger"}}}]} ]})"},
    };
    auto lib = ContentLibrary::LoadFiles(files);
    ASSERT_TRUE(lib->ok()) << lib->errors()[0].ToString();
    world->SetBuildList(lib->SceneEntries());
    ASSERT_TRUE(world->LoadScene(0));

    auto* pm = world->FindObjectOfType<PlayerManager>();
    ASSERT_NE(pm, nullptr);
    // 0.5 is the time of the second key, whose value is 1.
    EXPECT_EQ(pm->inputCurve.Evaluate(0.5f), 1.0f);
    // The party is filled during LoadScene, with no frame run. The size must hold before the
    // entries are indexed.
    ASSERT_EQ(pm->party.size(), 2u);
    EXPECT_EQ(pm->party[0]->heroType, HeroType::Ranger);
    EXPECT_EQ(pm->party[1]->heroType, HeroType::Warrior);
    EXPECT_EQ(pm->party[0]->transform().position(), glm::vec3(4, 0, -1));
    // The second hero starts 2 units toward -x from the spawn point: 4 - 2 = 2, with y and z
    // unchanged.
    EXPECT_EQ(pm->party[1]->transform().position(), glm::vec3(2, 0, -1));
    EXPECT_EQ(pm->party[1]->heroBrain->followTarget.get(), pm->party[0].get());
    world.reset(); // before the library that holds the templates
}

} // namespace
} // namespace br::game::test
