#include "EnemiesFixture.h"

#include "enemies/EnemyPulser.h"

namespace br::game::test {
namespace {

// A caller that alerts the enemies within 10 units of it, a friend beside it, and the party's
// leader somewhere else.
struct EnemyPulserTest : EnemiesFixture {
    static constexpr float kDt = 0.25f;
    TestEnemy caller, friendly;
    EnemyPulser* pulser = nullptr;
    TestHero leader;

    void SetUp() override {
        EnemiesFixture::SetUp();
        Floor();
        caller = Enemy("Caller", {.speed = 0.0f});
        friendly = Enemy("Friend", {.at = {3, 0, 0}, .speed = 0.0f});
        GameObject& alarm = Object("Alarm", {0, 0, 0}, 0, &caller.object().transform());
        alarm.SetActive(false);
        pulser = alarm.AddComponent<EnemyPulser>();
        pulser->pulseSensor = &SphereSensor("Around", alarm.transform(), {0, 0, 0}, 10.0f, Mask(kEnemyLayer));
        alarm.SetActive(true);
        leader = Hero("Leader", {.at = {0, 0, 15}});
        party().activeHero = leader.core;
    }
    void RunTo(double t) {
        while (world->time().time + 1e-6 < t) world->Step(kDt);
    }
    /// Runs until the game time reads `t`, then hits the caller.
    void HitAt(double t) {
        RunTo(t);
        caller.core->Damage(0.5f);
    }
};

TEST_F(EnemyPulserTest, AHitAlertsTheEnemiesAroundTowardTheLeaderAtMostOnceInThreeSeconds) {
    HitAt(1.0); // within 3 s of creation: nothing
    EXPECT_FALSE(friendly.brain->isChasing());
    EXPECT_EQ(friendly.brain->target(), nullptr);

    HitAt(3.5);
    EXPECT_TRUE(friendly.brain->isChasing());
    EXPECT_EQ(friendly.brain->target(), leader.core);
    EXPECT_EQ(friendly.brain->lastDestination, leader.object().transform().position());

    UnitCore& decoy = Unit("Decoy", {-5, 0, 0}, kHeroLayer);
    friendly.brain->SetTarget(&decoy);
    HitAt(4.5); // 1 s after the pulse: none
    EXPECT_EQ(friendly.brain->target(), &decoy);

    HitAt(6.5);
    EXPECT_EQ(friendly.brain->target(), leader.core);
}

TEST_F(EnemyPulserTest, ALostTargetPulsesNoneAndTheAlertedGoOnTowardWhereTheyLastSawTheirs) {
    UnitCore& decoy = Unit("Decoy", {-5, 0, 0}, kHeroLayer);
    RunTo(3.0); // the gap from creation is over
    friendly.brain->SetTarget(&decoy);
    caller.brain->UnitSensedEvent.Raise(nullptr); // the caller's brain has just lost its unit
    EXPECT_EQ(friendly.brain->target(), nullptr);
    EXPECT_TRUE(friendly.brain->isChasing());
    EXPECT_EQ(friendly.brain->lastDestination, glm::vec3(-5, 0, 0));
    world->Step(kDt);
    ExpectHeadingTo(*friendly.agent(), {-5, 0, 0});
}

} // namespace
} // namespace br::game::test
