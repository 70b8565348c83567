#include "CombatFixture.h"

#include "app/catalogue/Catalogue.h"
#include "combat/DoubleSweepMeleeAttack.h"
#include "combat/MeleeAttack.h"
#include "combat/SweepMeleeAttack.h"
#include "platform/content/ContentLibrary.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"

namespace br::game::test {
namespace {

// The shipped unit templates, instanced into a small arena with a walkable floor and the shipped
// hit effect. Dummies are enemies that stand still and take the blows.
struct ShippedAttacks : CombatFixture {
    std::unique_ptr<ContentLibrary> lib;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        for (const ContentError& e : lib->errors())
            EXPECT_TRUE(e.file.rfind("templates/units/", 0) != 0 && e.file.rfind("controllers/units/", 0) != 0)
                << e.ToString();
        CombatFixture::SetUp();
        GameObject& floor = Object("Floor", {0, -0.5f, 0});
        auto* src = floor.AddComponent<NavMeshSource>();
        src->size = {30, 1, 30};
        std::string error;
        ASSERT_TRUE(BuildNavMesh(*world, error)) << error;
    }
    void TearDown() override {
        world.reset(); // before the library that holds the templates and clips
        lib.reset();
    }
    GameObject& Spawn(const char* name, const glm::vec3& at) {
        const GameObject* original = lib->FindTemplate(name);
        EXPECT_NE(original, nullptr) << name;
        return world->Instantiate(*original, at, glm::quat(1, 0, 0, 0));
    }
    UnitCore& Dummy(const std::string& name, const glm::vec3& at, std::vector<double>& hits) {
        UnitCore& u = Unit(name, at + glm::vec3(0, 1, 0), kEnemyLayer, 0.6f);
        u.maxHP = u.currentHP = 1000.0f;
        u.DamageEvent.Subscribe([&hits, this](UnitCore&, float) { hits.push_back(world->time().time); });
        return u;
    }
};

TEST_F(ShippedAttacks, TheTier3WarriorsClipOpensTheShieldThenTheSwordWindow) {
    GameObject& warrior = Spawn("units/T3Warrior", {0, 0, 0});
    auto* attack = warrior.GetComponent<DoubleSweepMeleeAttack>();
    ASSERT_NE(attack, nullptr);
    std::vector<double> hits;
    UnitCore& dummy = Dummy("Dummy", {0, 0, 1.3f}, hits);
    AttackLog log;
    log.Listen(*attack, *world);
    // The reach sensor's shifter sits below the attack and hears it.
    UnitSensor* reach = attack->attackSensor.get();
    ASSERT_NE(reach, nullptr);
    std::vector<LayerMask> blockersAtAttack;
    attack->AttackEvent.Subscribe([&](const UnitList&) { blockersAtAttack.push_back(reach->lineOfSightBlockers); });
    EXPECT_EQ(reach->lineOfSightBlockers, Mask(kWallLayer)); // at rest

    const float dt = 1.0f / 60.0f;
    while (world->time().time < 3.0) world->Step(dt);
    ASSERT_FALSE(blockersAtAttack.empty());
    EXPECT_EQ(blockersAtAttack[0], LayerMask{}); // sees through walls while fighting
    // The tier 3 warrior attacks every 1.2 s, from 1.2 s on, for 3 damage a blow.
    constexpr double kCooldown = 1.2;
    constexpr float kDamage = 3.0f;
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_NEAR(log.entries[0].time, kCooldown, 2 * dt);
    EXPECT_NEAR(log.entries[1].time - log.entries[0].time, kCooldown, 2 * dt);
    // Each attack: one shield blow while its window is open (0.1-0.3 s into the clip) and one
    // sword blow in the sword's window (0.45-0.65 s).
    const double end = world->time().time;
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        const double fired = log.entries[i].time;
        if (fired + 0.7 > end) break; // its clip has not finished
        std::vector<double> mine;
        for (double h : hits)
            if (h >= fired && h < fired + kCooldown - 1e-6) mine.push_back(h - fired);
        SCOPED_TRACE(testing::Message() << "attack " << i);
        ASSERT_EQ(mine.size(), 2u);
        EXPECT_GE(mine[0], 0.1 - 1e-6);
        EXPECT_LE(mine[0], 0.3 + 2 * dt);
        EXPECT_GE(mine[1], 0.45 - 1e-6);
        EXPECT_LE(mine[1], 0.65 + 2 * dt);
    }
    EXPECT_FLOAT_EQ(dummy.currentHP, 1000.0f - kDamage * static_cast<float>(hits.size()));
}

TEST_F(ShippedAttacks, TheMeleeAndSweepUnitsStrikeWhatComesIntoReach) {
    // The troll hunts heroes, the sweeper enemies.
    GameObject& troll = Spawn("units/MeleeTroll", {-8, 0, 0});
    GameObject& sweeper = Spawn("units/SweepWarrior", {8, 0, 0});
    std::vector<double> heroHits, enemyHits;
    UnitCore& hero = Unit("Hero", {-8, 1, 1.2f}, kHeroLayer, 0.5f);
    hero.maxHP = hero.currentHP = 1000.0f;
    hero.DamageEvent.Subscribe([&](UnitCore&, float) { heroHits.push_back(world->time().time); });
    UnitCore& enemy = Dummy("Enemy", {8, 0, 1.2f}, enemyHits);
    while (world->time().time < 3.2) world->Step(1.0f / 60.0f);
    ASSERT_NE(troll.GetComponent<MeleeAttack>(), nullptr);
    ASSERT_NE(sweeper.GetComponent<SweepMeleeAttack>(), nullptr);
    // The troll strikes every 1.5 s for 1.5, the sweeper every second for 2 (once per sweep):
    // in 3.2 s, two blows and three.
    EXPECT_EQ(heroHits.size(), 2u);
    EXPECT_FLOAT_EQ(hero.currentHP, 1000.0f - 2 * 1.5f);
    EXPECT_EQ(enemyHits.size(), 3u);
    EXPECT_FLOAT_EQ(enemy.currentHP, 1000.0f - 3 * 2.0f);
    EXPECT_FALSE(Sounds().empty());
}

} // namespace
} // namespace br::game::test
