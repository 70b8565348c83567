#include "CombatFixture.h"

#include "combat/DoubleSweepMeleeAttack.h"
#include "combat/SweepMeleeAttack.h"
#include "combat/T3WarriorAnimationEvents.h"

namespace br::game::test {
namespace {

using Names = std::vector<std::string>;
using SweepAttackTest = CombatFixture;

constexpr float kDt = 1.0f / 32.0f;

/// Writes the game time of every hit the unit takes into `times`.
void Hits(UnitCore& unit, std::vector<double>& times, World& world) {
    unit.DamageEvent.Subscribe([&times, &world](UnitCore&, float) { times.push_back(world.time().time); });
}

TEST_F(SweepAttackTest, StrikesEachUnitInTheWeaponOnceAndLateComersWhenTheyArrive) {
    UnitCore& stayer = Unit("Stayer", {0, 0, 1});
    UnitCore& walker = Unit("Walker", {0, 0, 30});
    SweepMeleeAttack& sweep = Attacker<SweepMeleeAttack>("Hero", {0, 0, 0}, 2.0f, [](SweepMeleeAttack& a) {
        a.cooldown = 0.5f;
        a.damage = 1.0f;
        a.sweepDuration = 0.3f;
    });
    sweep.gameObject().SetActive(false);
    sweep.weaponSensor = &SphereSensor("Blade", sweep.transform(), {0, 0, 1}, 1.0f);
    sweep.gameObject().SetActive(true);
    std::vector<double> stayerHits, walkerHits;
    Hits(stayer, stayerHits, *world);
    Hits(walker, walkerHits, *world);

    Frames(17, kDt); // fires at frame 17, and the weapon looks in that same frame
    const double fired = 17 * kDt;
    sweep.block = true; // no second attack: only this sweep is watched
    ASSERT_EQ(stayerHits.size(), 1u);
    EXPECT_NEAR(stayerHits[0], fired, 1e-6);
    // The walker steps into the blade 0.2 s into the sweep.
    while (world->time().time < fired + 0.2 - 1e-6) world->Step(kDt);
    const double entered = world->time().time;
    EXPECT_NEAR(entered - fired, 0.2, kDt);
    walker.transform().SetPosition({0, 0, 1.2f});
    Frames(1, kDt);
    ASSERT_EQ(walkerHits.size(), 1u);
    EXPECT_NEAR(walkerHits[0], entered + kDt, 1e-6); // the next look of the blade
    // Both stay in the blade until the sweep ends: no second strike.
    Frames(10, kDt);
    EXPECT_EQ(stayerHits.size(), 1u);
    EXPECT_EQ(walkerHits.size(), 1u);
    // Sweeps play the sound with each strike.
    EXPECT_EQ(Sounds(), (Names{"Hit", "Swing", "Hit"}));
    EXPECT_EQ(hitPool().actives.size(), 2u);
}

struct DoubleSweepTest : CombatFixture {
    DoubleSweepMeleeAttack* attack = nullptr;
    T3WarriorAnimationEvents* relay = nullptr;

    void SetUp() override {
        CombatFixture::SetUp();
        attack = &Attacker<DoubleSweepMeleeAttack>("Warrior", {0, 0, 0}, 2.0f, [](DoubleSweepMeleeAttack& a) {
            a.cooldown = 10.0f;
            a.damage = 5.0f;
        });
        Transform& root = attack->transform();
        root.gameObject().SetActive(false);
        attack->firstWeaponSensor = &SphereSensor("Shield", root, {0, 0, 1}, 1.5f);
        attack->secondWeaponSensor = &SphereSensor("Sword", root, {0, 0, 1}, 1.5f);
        GameObject& model = Object("Model", {0, 0, 0}, 0, &root);
        relay = model.AddComponent<T3WarriorAnimationEvents>();
        root.gameObject().SetActive(true);
    }
};

TEST_F(DoubleSweepTest, AUnitKilledByTheShieldIsNotStruckAgainAndASurvivorIsStruckByBoth) {
    ASSERT_EQ(relay->attack.get(), attack);
    UnitCore& weak = Unit("Weak", {0.5f, 0, 1});
    weak.currentHP = 3.0f;
    UnitCore& tough = Unit("Tough", {-0.5f, 0, 1});
    tough.maxHP = tough.currentHP = 100.0f;
    std::vector<double> weakHits, toughHits;
    Hits(weak, weakHits, *world);
    Hits(tough, toughHits, *world);

    UnitList found{&weak, &tough};
    attack->PerformAttack(found);
    Frames(3, kDt);
    EXPECT_TRUE(toughHits.empty()); // nothing before the clip opens the shield window

    relay->OnShieldSweepBegin();
    Frames(4, kDt);
    relay->OnShieldSweepEnd();
    Frames(3, kDt);
    EXPECT_EQ(weakHits.size(), 1u);
    EXPECT_EQ(toughHits.size(), 1u);

    relay->OnSwordSweepBegin();
    Frames(4, kDt);
    relay->OnSwordSweepEnd();
    Frames(2, kDt);
    EXPECT_EQ(weakHits.size(), 1u);
    EXPECT_EQ(toughHits.size(), 2u);
    EXPECT_EQ(tough.currentHP, 90.0f);
    EXPECT_FALSE(attack->attackRoutine.running());
    EXPECT_EQ(Sounds(), (Names{"Hit", "Hit", "Hit"}));
}

TEST_F(DoubleSweepTest, ANewAttackReplacesOneWhoseWindowsNeverOpened) {
    UnitCore& tough = Unit("Tough", {0, 0, 1});
    tough.maxHP = tough.currentHP = 100.0f;
    UnitList found{&tough};
    attack->PerformAttack(found);
    Frames(5, kDt);
    EXPECT_TRUE(attack->attackRoutine.running());
    attack->firstAttackState = true; // a stale flag from an interrupted clip
    attack->PerformAttack(found);
    EXPECT_FALSE(attack->firstAttackState); // the new attack starts with both windows closed
    Frames(3, kDt);
    EXPECT_EQ(tough.currentHP, 100.0f);
    relay->OnShieldSweepBegin();
    Frames(2, kDt);
    EXPECT_EQ(tough.currentHP, 95.0f); // one routine strikes, not two
}

} // namespace
} // namespace br::game::test
