#include "CombatFixture.h"

#include "combat/MeleeAttack.h"

#include <cmath>

namespace br::game::test {
namespace {

using Names = std::vector<std::string>;
using MeleeAttackTest = CombatFixture;

constexpr float kDt = 1.0f / 32.0f; // exact in binary: countdowns land where the arithmetic says

MeleeAttack& Melee(CombatFixture& f, float cooldown, float damage, float reach = 2.0f) {
    return f.Attacker<MeleeAttack>("Hero", {0, 0, 0}, reach, [&](MeleeAttack& a) {
        a.cooldown = cooldown;
        a.damage = damage;
    });
}

TEST_F(MeleeAttackTest, FiresOneFullCooldownAfterStartThenEveryCooldownWithoutCarryingTheOvershoot) {
    Unit("Troll", {1, 0, 0});
    MeleeAttack& attack = Melee(*this, 1.0f, 1.0f);
    AttackLog log;
    log.Listen(attack, *world);
    // Frames of 0.4 s: 1.0 -> 0.6 -> 0.2 -> -0.2 fires on the third frame; the restart is a full
    // 1.0 again, so the next comes three frames later (a carried overshoot would make it two).
    for (int i = 0; i < 9; ++i) world->Step(0.4f);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_NEAR(log.entries[0].time, 1.2, 1e-4);
    EXPECT_NEAR(log.entries[1].time, 2.4, 1e-4);
    EXPECT_NEAR(log.entries[2].time, 3.6, 1e-4);
    EXPECT_EQ(log.entries[0].units, Names{"Troll"});
}

TEST_F(MeleeAttackTest, WithNobodyInReachLooksAgainEveryTenthOfASecond) {
    UnitCore& troll = Unit("Troll", {30, 0, 0});
    MeleeAttack& attack = Melee(*this, 0.5f, 1.0f);
    AttackLog log;
    log.Listen(attack, *world);
    // 0.5 runs out on frame 17 (an empty look, then 0.1), and the next looks come on frames 21, 25.
    Frames(17, kDt);
    EXPECT_NEAR(attack.currentCooldown(), 0.1f, 1e-6f);
    Frames(4, kDt); // frame 21: empty again
    EXPECT_NEAR(attack.currentCooldown(), 0.1f, 1e-6f);
    troll.transform().SetPosition({1, 0, 0});
    Frames(3, kDt);
    EXPECT_TRUE(log.entries.empty());
    Frames(1, kDt); // frame 25 finds it
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_NEAR(log.entries[0].time, 25 * kDt, 1e-5);
    EXPECT_NEAR(attack.currentCooldown(), 0.5f, 1e-6f);
}

TEST_F(MeleeAttackTest, StandsStillWhileTheLevelIsNotActiveOrTheAttackIsBlocked) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "level not active");
        UnitCore& troll = Unit("Troll", {1, 0, 0});
        MeleeAttack& attack = Melee(*this, 0.5f, 1.0f);
        game->isLevelActive = blocked;
        attack.block = blocked;
        Frames(60, kDt);
        EXPECT_EQ(attack.currentCooldown(), 0.5f);
        EXPECT_EQ(troll.currentHP, troll.maxHP);
        // Released, it counts on from where it stood.
        game->isLevelActive = true;
        attack.block = false;
        Frames(17, kDt);
        EXPECT_EQ(troll.currentHP, troll.maxHP - 1.0f);
        world->Destroy(attack.gameObject());
        world->Destroy(troll.gameObject());
        Frames(1, kDt);
    }
}

TEST_F(MeleeAttackTest, StrikesEveryUnitFoundWithTheFullDamageAnEffectAboveItAndAHitSound) {
    UnitCore* units[] = {&Unit("A", {1, 0, 0}), &Unit("B", {-1, 0, 0}), &Unit("C", {0, 0, 1.5f})};
    Unit("Out", {5, 0, 0});
    MeleeAttack& attack = Melee(*this, 0.5f, 4.0f);
    AttackLog log;
    log.Listen(attack, *world);
    double struckAt = -1.0;
    units[0]->DamageEvent.Subscribe([&](UnitCore&, float) {
        struckAt = world->time().time;
        // Listeners of the attack hear after the damage of the frame it fires.
        EXPECT_TRUE(log.entries.empty());
    });
    Frames(17, kDt);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(struckAt, log.entries[0].time); // no wind-up
    for (UnitCore* u : units) EXPECT_EQ(u->currentHP, u->maxHP - 4.0f) << u->gameObject().name;
    EXPECT_EQ(Sounds(), (Names{"Hit", "Hit", "Hit", "Swing"}));
    ASSERT_EQ(hitPool().actives.size(), 3u);
    for (UnitCore* u : units) {
        const glm::vec3 expected = u->transform().position() + glm::vec3(0, 1, 0);
        bool placed = false;
        for (StandardPoolable* fx : hitPool().actives)
            placed = placed || glm::length(fx->transform().position() - expected) < 1e-5f;
        EXPECT_TRUE(placed) << u->gameObject().name;
    }
}

TEST_F(MeleeAttackTest, AStruckDeadUnitRefusesTheDamageButStillShowsTheHit) {
    UnitCore& dead = Unit("Dead", {1, 0, 0});
    ASSERT_TRUE(dead.Damage(dead.maxHP));
    const float hp = dead.currentHP;
    MeleeAttack& attack = Melee(*this, 0.5f, 4.0f);
    UnitList list{&dead};
    attack.PerformAttack(list);
    EXPECT_EQ(dead.currentHP, hp);
    EXPECT_EQ(Sounds(), Names{"Hit"});
    EXPECT_EQ(hitPool().actives.size(), 1u);
}

} // namespace
} // namespace br::game::test
