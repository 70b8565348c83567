/*
 * Applies poison and slow to a unit and checks, against the world's clock, when each tick of
 * damage lands and when the walking speed changes back. The controller sits on a child object:
 * poison reaches the unit as damage, which Watch() records through DamageEvent, and slow reaches
 * the mover as a speed multiplier. Times are absolute game times, so a test that wants to count
 * from zero again replaces the world first. SetUpUnit() then has to run, followed by Watch() if
 * ticks are recorded, because both work on the current unit.
 */
#include "UnitsFixture.h"

#include "platform/fx/ParticleSystem.h"
#include "units/StatusEffectController.h"
#include "units/UnitEvents.h"
#include "units/UnitMover.h"

#include <optional>
#include <utility>

namespace br::game::test {
namespace {

using Effect = StatusEffectController::StatusEffect;
// Frames of 1/32 s add up exactly, so a tick due at 1 s lands on frame 32 and not one later.
constexpr float kDt = 1.0f / 32.0f;

struct StatusEffectControllerTest : UnitsFixture {
    UnitCore* unit = nullptr;
    UnitMover* mover = nullptr;
    StatusEffectController* status = nullptr;
    ParticleSystem* poisonFx = nullptr;
    ParticleSystem* slowFx = nullptr;
    std::vector<double> tickTimes; ///< game time of every hit the unit took

    /// A unit walking at 6 whose controller sits on a child, with one looping effect per status.
    void SetUpUnit(float maxHP = 10.0f, float shield = 0.0f) {
        tickTimes.clear();
        // Holds back the set-up until health, shield and effect references are assigned. The tests
        // rely on it: current health is not set here, yet it starts at the maxHP given.
        World::BuildScope scope(*world);
        GameObject& g = Object("Hero", {0, 0, 0}, kHeroLayer);
        unit = g.AddComponent<UnitCore>();
        unit->maxHP = maxHP;
        unit->currentShield = shield;
        mover = g.AddComponent<UnitMover>();
        mover->moveSpeed = 6.0f;
        GameObject& effects = Object("Effects", {0, 0, 0}, kHeroLayer, &g.transform());
        status = effects.AddComponent<StatusEffectController>();
        poisonFx = Object("Poison", {0, 0, 0}, 0, &effects.transform()).AddComponent<ParticleSystem>();
        slowFx = Object("Slow", {0, 0, 0}, 0, &effects.transform()).AddComponent<ParticleSystem>();
        poisonFx->looping = slowFx->looping = true;
        status->poisonEffect = poisonFx;
        status->slowEffect = slowFx;
    }
    void SetUp() override {
        UnitsFixture::SetUp();
        SetUpUnit();
    }
    // Subscribes to the unit that exists now, so call it again after SetUpUnit(). Ticks absorbed
    // by the shield are recorded as well.
    void Watch() {
        unit->DamageEvent.Subscribe([this](UnitCore&, float) { tickTimes.push_back(world->time().time); });
    }
    // Runs up to an absolute time, not for a duration. The half step makes the loop stop on the
    // frame nearest to t: 2.5 s ends after frame 80.
    void RunUntil(double t) {
        while (world->time().time + kDt / 2 < t) world->Step(kDt);
    }
};

TEST_F(StatusEffectControllerTest, TheUnitIsTheNearestOneAboveAndFindsTheControllerBelowIt) {
    EXPECT_EQ(status->coreUnit.get(), unit);
    EXPECT_EQ(unit->statusEffectController.get(), status);
}

TEST_F(StatusEffectControllerTest, PoisonTicksOncePerSecondFromTheLastApplicationWithTheShieldTakingTicksFirst) {
    struct Case {
        const char* name;
        float shield;
        std::optional<double> reapplyAt;
        std::vector<double> ticks;
        float hp, shieldAfter;
    };
    // Each tick takes 0.5. Four ticks turn 10 into 8; the restarted case has two ticks before 2.5
    // s and four after, six in all, leaving 7. With a shield of 1 the first two ticks use it up
    // and the other two bring health to 9.
    const Case cases[] = {
        {"fresh", 0.0f, std::nullopt, {1, 2, 3, 4}, 8.0f, 0.0f},
        // The restart at 2.5 s keeps the wait in progress: the next tick still comes at 3 s.
        {"restarted", 0.0f, 2.5, {1, 2, 3, 4, 5, 6}, 7.0f, 0.0f},
        // A shield of exactly 0 absorbs nothing, so the last two ticks reach health.
        {"shielded", 1.0f, std::nullopt, {1, 2, 3, 4}, 9.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world also starts the clock at 0 again, which the expected tick times are counted
        // from.
        NewWorld();
        SetUpUnit(10.0f, c.shield);
        Watch();
        status->ApplyPoison();
        EXPECT_TRUE(poisonFx->isEmitting());
        if (c.reapplyAt) {
            RunUntil(*c.reapplyAt);
            status->ApplyPoison();
        }
        // Halfway between the last two ticks, such as 3.5 s in the fresh case.
        RunUntil(c.ticks.back() - 0.5);
        EXPECT_TRUE(poisonFx->isEmitting()) << "before the last tick";
        // Two more seconds leave room for a surplus tick to show up in the count.
        RunUntil(c.ticks.back() + 2.0);
        ASSERT_EQ(tickTimes.size(), c.ticks.size());
        // Half a step of tolerance means a tick that is one frame early or late fails.
        for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(tickTimes[i], c.ticks[i], kDt / 2) << "tick " << i;
        EXPECT_FLOAT_EQ(unit->currentHP, c.hp);
        EXPECT_FLOAT_EQ(unit->currentShield, c.shieldAfter);
        EXPECT_FALSE(poisonFx->isEmitting()) << "the effect stops right after the last tick";
        EXPECT_FALSE(status->poisonRoutine.running());
    }
}

TEST_F(StatusEffectControllerTest, PoisonAfterAnEndedOneStartsAFreshSetOfTicks) {
    Watch();
    status->ApplyPoison();
    // The four ticks ended at 4 s, so the second poison has no wait to carry on and its ticks come
    // at 7, 8, 9 and 10 s.
    RunUntil(6.0);
    status->ApplyPoison();
    EXPECT_TRUE(poisonFx->isEmitting());
    RunUntil(12.0);
    EXPECT_EQ(tickTimes.size(), 8u);
    // Index 4 is the first tick of the second set.
    EXPECT_NEAR(tickTimes[4], 7.0, kDt / 2);
    EXPECT_FLOAT_EQ(unit->currentHP, 6.0f);
}

TEST_F(StatusEffectControllerTest, AKillingTickEndsThePoisonWithTheUnit) {
    NewWorld();
    // The first tick leaves 0.25 and the second kills at 2 s, so the other two must not land.
    SetUpUnit(0.75f);
    int deaths = 0;
    unit->DeathEvent.Subscribe([&](UnitCore&) { ++deaths; });
    Watch();
    status->ApplyPoison();
    RunUntil(8.0);
    EXPECT_EQ(tickTimes.size(), 2u);
    EXPECT_EQ(deaths, 1);
    // Looked up by name because the unit pointer may no longer be used once its object is
    // destroyed.
    EXPECT_EQ(world->Find("Hero"), nullptr);
}

TEST_F(StatusEffectControllerTest, SlowHalvesTheSpeedForThreeSecondsFromItsLastApplication) {
    struct Case {
        const char* name;
        std::vector<double> applications;
        std::vector<std::pair<double, float>> changes; ///< (time, speed from then on)
    };
    // The slow lasts 3 s from the latest application: one at 2 s moves the end to 5 s. Applying it
    // again does not halve twice, so the speed stays at 3 and no extra change is seen.
    const Case cases[] = {
        {"once", {0}, {{0, 3.0f}, {3, 6.0f}}},
        {"restarted at 2 s", {0, 2}, {{0, 3.0f}, {5, 6.0f}}},
        {"again after it ended", {0, 4}, {{0, 3.0f}, {3, 6.0f}, {4, 3.0f}, {7, 6.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        SetUpUnit();
        std::vector<std::pair<double, float>> seen;
        std::size_t next = 0;
        float last = mover->moveSpeed;
        while (world->time().time < 9.0) {
            // Applications are made before the frame is stepped, with the same half-step rounding
            // as RunUntil().
            if (next < c.applications.size() && world->time().time + kDt / 2 >= c.applications[next]) {
                status->ApplySlow();
                ++next;
            }
            // The assignment inside the call stores the new speed as the one to compare with next,
            // so each change is listed once.
            if (mover->moveSpeed != last) seen.emplace_back(world->time().time, last = mover->moveSpeed);
            EXPECT_EQ(slowFx->isEmitting(), mover->moveSpeed < 6.0f) << "at " << world->time().time;
            world->Step(kDt);
        }
        ASSERT_EQ(seen.size(), c.changes.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // Changes are noticed at the top of the loop, up to a frame after they happen, hence
            // the wider tolerance than for ticks.
            EXPECT_NEAR(seen[i].first, c.changes[i].first, 2 * kDt) << "change " << i;
            EXPECT_FLOAT_EQ(seen[i].second, c.changes[i].second) << "change " << i;
        }
        EXPECT_FLOAT_EQ(mover->moveSpeedMultiplier, 1.0f);
    }
}

TEST_F(StatusEffectControllerTest, ABoostDuringASlowReplacesItAndTheSlowsEndRestoresTheBaseSpeed) {
    status->ApplySlow();
    RunUntil(1.0);
    // The new multiplier takes the place of the slow's 0.5 and is not combined with it: 6 * 1.25 =
    // 7.5, not 3.75.
    mover->SetSpeedMultiplier(1.25f);
    EXPECT_FLOAT_EQ(mover->moveSpeed, 7.5f);
    RunUntil(4.0);
    // The slow still ends at 3 s and sets the multiplier back to 1, which removes the boost too.
    EXPECT_FLOAT_EQ(mover->moveSpeed, 6.0f);
    EXPECT_FLOAT_EQ(mover->moveSpeedMultiplier, 1.0f);
}

TEST_F(StatusEffectControllerTest, PoisonAndSlowRunSideBySideAndEveryApplicationIsAnnounced) {
    std::vector<std::pair<std::string, Effect>> announced;
    world->service<UnitEvents>()->StatusApplied.Subscribe(
        [&](UnitCore& u, Effect e) { announced.emplace_back(u.gameObject().name, e); });
    status->ApplyStatusEffect(Effect::Poison);
    RunUntil(1.5);
    status->ApplyStatusEffect(Effect::Slow);
    EXPECT_TRUE(status->poisonRoutine.running());
    EXPECT_FLOAT_EQ(mover->moveSpeed, 3.0f);
    status->ApplyStatusEffect(Effect::Poison); // a restart is announced too
    // The slow applied at 1.5 s ended at 4.5 s. Poison has ticked at 1, 2, 3 and 4 s, and its next
    // tick is due at 5 s.
    RunUntil(4.6);
    EXPECT_FLOAT_EQ(mover->moveSpeed, 6.0f);
    EXPECT_FLOAT_EQ(unit->currentHP, 8.0f); // one tick before the restart, three after it so far
    EXPECT_TRUE(poisonFx->isEmitting());
    using E = Effect;
    EXPECT_EQ(announced, (std::vector<std::pair<std::string, E>>{{"Hero", E::Poison}, {"Hero", E::Slow}, {"Hero", E::Poison}}));
}

} // namespace
} // namespace br::game::test
