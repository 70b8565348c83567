// The boss: asleep until woken, a throw every decision while above half health, barrage and throw
// by turns below it, turning to watch the hero, and a death that keeps one hit point, freezes the
// pose and throws the pieces apart.
#include "BossFixture.h"

#include "combat/CombatEvents.h"

#include <set>

namespace br::game::test {
namespace {

// The frame counts in the tests are seconds times 16, so changing this value shifts every timed
// expectation.
constexpr float kDt = 0.0625f; // exact in binary: 16 frames make one second

/// Steps until `done` holds, at most `limit` frames; whether it came to hold.
template <class F> bool StepUntil(World& world, F&& done, int limit = 400) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // default limit of 400 frames is 25 seconds.
    for (int i = 0; i < limit && !done(); ++i) world.Step(kDt);
    // Asked once more, so that a condition met by the very last step still counts.
    return done();
}

struct BossBrainTest : BossFixture {};

TEST_F(BossBrainTest, HealthComesFromTheDifficultyOnTheFirstFrameAndTheSleeperNeitherDecidesNorTurns) {
    const struct {
        Difficulty d;
        float hp;
    } cases[] = {{Difficulty::Easy, 300.0f}, {Difficulty::Medium, 600.0f}, {Difficulty::Hard, 800.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.d));
        // Health is set on the first frame, so each difficulty needs a new world, and the
        // fixture's pointers into the previous one must be renewed or cleared.
        NewWorld();
        game = &ActiveLevel();
        pools = nullptr;
        // The hero stands diagonally off the line the boss faces. Straight ahead at −Z there would
        // be nothing to turn towards, and the rotation check would prove nothing.
        Scene(c.d, {6, 0, -6});
        // 40 matches none of the three expected values, so a boss that kept its template health
        // would fail.
        core->maxHP = core->currentHP = 40.0f; // the template's value, overridden
        world->Step(kDt);
        EXPECT_FLOAT_EQ(core->maxHP, c.hp);
        EXPECT_FLOAT_EQ(core->currentHP, c.hp);
        EXPECT_FALSE(boss->hitbox->enabled()) << "heroes cannot target a sleeping boss";
        const glm::quat before = top->transform().rotation();
        // 100 frames are 6.25 s, well beyond the one-second decision delay, so an awake boss would
        // have started a throw by now.
        for (int i = 0; i < 100; ++i) world->Step(kDt);
        EXPECT_FALSE(boss->rockThrowRoutine.running());
        EXPECT_EQ(top->transform().rotation(), before);
    }
}

TEST_F(BossBrainTest, TheFirstThrowComesOneDecisionDelayAfterTheWakeUpMomentNotAfterStartBoss) {
    Scene();
    std::vector<std::string> woke;
    world->service<BossEvents>()->BossWoke.Subscribe([&](BossBrain& b) { woke.push_back(b.gameObject().name); });
    world->Step(kDt);
    boss->StartBoss();
    EXPECT_TRUE(Took("WakeUp"));
    EXPECT_EQ(Plays("BossWake"), 1);
    EXPECT_EQ(woke, std::vector<std::string>{"Boss"});
    EXPECT_FALSE(boss->hitbox->enabled());
    // 48 frames are 3 s, three times the decision delay. A countdown begun by StartBoss would have
    // run out here.
    for (int i = 0; i < 48; ++i) world->Step(kDt); // the wake-up clip plays: nothing is decided
    EXPECT_FALSE(boss->rockThrowRoutine.running());
    boss->OnWakeUp();
    EXPECT_TRUE(boss->hitbox->enabled());
    for (int i = 0; i < 16; ++i) world->Step(kDt); // 1 s: the countdown is at 0, not below
    EXPECT_FALSE(boss->rockThrowRoutine.running());
    // The 17th frame takes the countdown from 0 to −0.0625, and only a value below zero triggers
    // the decision.
    world->Step(kDt);
    EXPECT_TRUE(boss->rockThrowRoutine.running());
    EXPECT_TRUE(Took("RockThrowBegin"));
    EXPECT_EQ(Plays("BossThrow"), 1);
}

TEST_F(BossBrainTest, AThrowTracksTheHeroForFourSecondsThenDropsTheRockOnTheTrackedPointOneSecondAfterItsEnd) {
    Scene(Difficulty::Easy, {0, 0, -8});
    std::vector<glm::vec3> released;
    world->service<CombatEvents>()->SkillshotReleased.Subscribe([&](GameObject&, const glm::vec3& p) { released.push_back(p); });
    world->Step(kDt);
    Wake();
    boss->decisionDelay = 0.0f;
    // The running countdown is set as well as decisionDelay, because it already holds the old
    // delay. At 0, the next frame takes it below zero and the boss decides.
    boss->currentDecisionDelay = 0.0f;
    world->Step(kDt); // decides: the throw starts
    ASSERT_TRUE(boss->rockThrowRoutine.running());
    SkillshotPoolable* ring = boss->rockThrowSkillshot.get();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(Close(ring->transform().localScale, glm::vec3(5.0f)));
    EXPECT_TRUE(Close(ring->transform().position(), {0, 0.05f, -8}));
    hero.object().transform().SetPosition({4, 0, -8}); // the hero steps aside: the aim follows, easing
    world->Step(kDt);
    // Each frame the aim covers a share of kDt × 5 = 0.3125 of the remaining gap, so the first
    // step is 4 × 0.3125 = 1.25 units.
    EXPECT_NEAR(ring->transform().position().x, 4.0f * kDt * 5.0f, 1e-4f);
    for (int i = 0; i < 31; ++i) world->Step(kDt); // 2 s into the charge
    // One frame after the hero's move plus these 31 make 32 frames, or 2 s of the 4 s charge,
    // hence an inner circle at half scale. The next 31 stop one frame short of the end.
    EXPECT_FLOAT_EQ(ring->innerCircle->transform().localScale.x, 0.5f);
    for (int i = 0; i < 31; ++i) world->Step(kDt);
    EXPECT_FALSE(Took("RockThrowEnd"));
    world->Step(kDt); // 4 s: the charge is over
    EXPECT_TRUE(Took("RockThrowEnd"));
    EXPECT_TRUE(Close(ring->innerCircle->transform().localScale, glm::vec3(1.0f)));
    for (int i = 0; i < 15; ++i) world->Step(kDt);
    EXPECT_TRUE(released.empty());
    EXPECT_TRUE(pool(rockRecipe).actives.empty());
    world->Step(kDt); // 1 s later
    ASSERT_EQ(released.size(), 1u);
    // The gap shrinks to 0.6875 of itself each frame, so after the 64 frames of the charge nothing
    // measurable is left of the 4 units.
    EXPECT_NEAR(released[0].x, 4.0f, 0.01f) << "the aim has caught up with the hero";
    ASSERT_EQ(pool(rockRecipe).actives.size(), 1u);
    EXPECT_GT(pool(rockRecipe).actives[0]->transform().position().y, 40.0f) << "the rock falls from high above";
    EXPECT_TRUE(ring->insidePool);
    EXPECT_TRUE(boss->shouldDecide);
    EXPECT_FALSE(boss->blockRotation);
}

TEST_F(BossBrainTest, AThrowWithNoActiveHeroAtItsEndDropsNoRockAndReturnsItsTelegraph) {
    Scene();
    world->Step(kDt);
    Wake();
    boss->currentDecisionDelay = 0.0f;
    world->Step(kDt);
    SkillshotPoolable* ring = boss->rockThrowSkillshot.get();
    ASSERT_NE(ring, nullptr);
    for (int i = 0; i < 10; ++i) world->Step(kDt);
    party().activeHero = nullptr; // the party is gone
    // Only about 40 frames have passed since the throw began, fewer than the 64 of a full charge,
    // so RockThrowEnd can only come from an early end. The 30 frames also cover the one second
    // between that end and the release.
    for (int i = 0; i < 30; ++i) world->Step(kDt);
    EXPECT_TRUE(Took("RockThrowEnd")) << "the charge ends early without a hero";
    EXPECT_TRUE(ring->insidePool);
    EXPECT_TRUE(pool(rockRecipe).actives.empty());
    EXPECT_TRUE(boss->shouldDecide);
}

TEST_F(BossBrainTest, AThrowWhoseTelegraphIsReclaimedLeavesItToItsNextUser) {
    Scene();
    world->Step(kDt);
    Wake();
    boss->currentDecisionDelay = 0.0f;
    world->Step(kDt);
    SkillshotPoolable* ring = boss->rockThrowSkillshot.get();
    ASSERT_NE(ring, nullptr);
    ring->Dispose(); // the level reclaims its effects
    auto* next = pools->Request<SkillshotPoolable>(&indicatorRecipe);
    // The pool hands the same object straight out again, so the boss's old pointer still leads to
    // a live ring. A null check alone could not tell the boss that the ring has changed hands.
    ASSERT_EQ(next, ring);
    next->UpdateEffect({9, 0, 9}, 0.25f); // someone else's telegraph now
    // The throw takes 80 frames, 4 s of charge and 1 s of waiting, and another decision needs
    // about 17 more. Frame 90 falls between the two, so no second throw is running.
    for (int i = 0; i < 90; ++i) world->Step(kDt); // the throw runs to its end
    EXPECT_FALSE(boss->rockThrowRoutine.running());
    EXPECT_FALSE(next->insidePool) << "the boss does not take it back";
    EXPECT_TRUE(Close(next->transform().position(), {9, 0.05f, 9})) << "nor move it";
    // Ten frames after its release the rock is still in the air: from above 40 units at 25 units a
    // second the fall takes more than 1.6 s.
    EXPECT_EQ(pool(rockRecipe).actives.size(), 1u) << "the rock still falls";
}

TEST_F(BossBrainTest, TheHitThatLeavesItBelowHalfOpensTheBarrageWhichThenAlternatesWithTheThrow) {
    Scene();
    std::vector<int> barrages;
    world->service<BossEvents>()->BossBarrage.Subscribe([&](BossBrain&, int n) { barrages.push_back(n); });
    // This first frame sets the health to the Easy value of 300. Damage dealt before it would be
    // overwritten.
    world->Step(kDt);
    Wake();
    boss->decisionDelay = boss->currentDecisionDelay = 0.0f;
    // 300 − 150 leaves 150, exactly half, and the barrage needs less than half. The single point
    // dealt later leaves 149 and unlocks it without interrupting the throw in progress.
    core->Damage(150.0f); // exactly half: not below
    EXPECT_FALSE(boss->canUseRockBarrage);
    world->Step(kDt);
    EXPECT_TRUE(boss->rockThrowRoutine.running()) << "above half only the throw";
    core->Damage(1.0f); // mid-throw
    EXPECT_TRUE(boss->canUseRockBarrage);
    ASSERT_TRUE(StepUntil(*world, [&] { return boss->rockBarrageRoutine.running(); }));
    EXPECT_FALSE(boss->rockThrowRoutine.running()) << "the next decision is a barrage";
    EXPECT_TRUE(Took("ShootBegin"));
    ASSERT_EQ(barrages.size(), 1u);
    EXPECT_EQ(boss->rockBarrageCount, barrages[0]);
    EXPECT_TRUE(boss->forceRotationToCenter);
    const int rocks = barrages[0];
    // The test's animator has no barrage clip, so each release is called by hand. ShootEnd is
    // checked before every release, which shows that it comes with the last rock and not earlier.
    for (int i = 0; i < rocks; ++i) {
        EXPECT_FALSE(Took("ShootEnd"));
        boss->TriggerBarrage(); // the barrage clip's release
        world->Step(kDt);
    }
    EXPECT_TRUE(Took("ShootEnd"));
    // No rock has left its charge yet: that lasts 1 s, or 16 frames, and a barrage of at most 5
    // rocks took at most 5 frames here.
    EXPECT_EQ(static_cast<int>(pool(barrageRecipe).actives.size()), rocks);
    for (StandardPoolable* rock : pool(barrageRecipe).actives) {
        const glm::vec3 p = static_cast<RockBarragePoolable*>(rock)->indicator()->transform().position();
        EXPECT_LE(std::abs(p.x), 5.0f);
        // The arena is 10 by 6 around (0, 0, −10), so x lies within ±5 and z between −13 and −7.
        EXPECT_LE(std::abs(p.z + 10.0f), 3.0f);
        EXPECT_NEAR(p.y, 0.15f, 1e-4f) << "landing points lie at height 0.1, the telegraph just above";
    }
    for (int i = 0; i < 15; ++i) world->Step(kDt); // most of the 2 s rest
    EXPECT_TRUE(boss->rockBarrageRoutine.running());
    ASSERT_TRUE(StepUntil(*world, [&] { return boss->rockThrowRoutine.running(); }, 40)) << "then a throw";
    EXPECT_FALSE(boss->forceRotationToCenter);
    ASSERT_TRUE(StepUntil(*world, [&] { return boss->rockBarrageRoutine.running(); })) << "then a barrage again";
    EXPECT_EQ(barrages.size(), 2u);
}

TEST_F(BossBrainTest, TheBarrageCountIsAWholeNumberFromXToYMinusOneAndAnEmptyBarrageEndsAtOnce) {
    Scene();
    world->Step(kDt);
    Wake();
    boss->decisionDelay = 0.0f;
    boss->canUseRockBarrage = true;
    std::set<int> counts;
    // 60 draws make a missing count practically impossible: if 3, 4 and 5 are equally likely, one
    // of them stays out with a chance of about one in ten billion.
    for (int i = 0; i < 60; ++i) {
        boss->rockBarrageFlag = true;
        boss->currentDecisionDelay = 0.0f;
        world->Step(kDt);
        ASSERT_TRUE(boss->rockBarrageRoutine.running());
        counts.insert(boss->rockBarrageCount);
        boss->rockBarrageRoutine.Stop();
        // Stopping the routine from outside keeps it from reaching its own end, so the test
        // reopens the decision itself for the next pass.
        boss->shouldDecide = true;
    }
    EXPECT_EQ(counts, (std::set<int>{3, 4, 5}));

    // The upper bound is exclusive, so this range can only give 0 rocks.
    boss->rockBarrageRange = {0, 1};
    boss->rockBarrageFlag = true;
    boss->currentDecisionDelay = 0.0f;
    // Earlier passes left ShootBegin set. Both triggers are cleared so that the checks below see
    // only the empty barrage.
    Took("ShootBegin");
    Took("ShootEnd");
    world->Step(kDt);
    EXPECT_TRUE(Took("ShootBegin"));
    EXPECT_TRUE(Took("ShootEnd")) << "in the same frame";
}

TEST_F(BossBrainTest, TheKillingHitLeavesOneHitPointStopsTheMovesAndNoBlastFindsItAgain) {
    Scene();
    int unitDeaths = 0;
    world->Step(kDt);
    core->DeathEvent.Subscribe([&](UnitCore&) { ++unitDeaths; });
    UnitSensor& sensor = SphereSensor("Blast", world->CreateObject("Blasts").transform(), {0, 1, 2}, 2.0f);
    // Sensor queries read the physics scene, so a hitbox that was just switched on or off has to
    // be synced before each Sense.
    physics->SyncTransforms();
    EXPECT_TRUE(sensor.Sense().empty()) << "asleep, nothing can hit it";
    Wake();
    physics->SyncTransforms();
    EXPECT_EQ(sensor.Sense().size(), 1u);
    boss->currentDecisionDelay = 0.0f;
    world->Step(kDt);
    SkillshotPoolable* ring = boss->rockThrowSkillshot.get();
    ASSERT_NE(ring, nullptr);
    boss->canUseRockBarrage = true;
    boss->TriggerBarrage(); // a rock still charging when the boss dies
    auto* charging = static_cast<RockBarragePoolable*>(pool(barrageRecipe).actives.at(0));
    // One frame is far less than the rock's charge of 1 s, so it is certain to be still charging
    // when the boss dies.
    world->Step(kDt);
    // 20 more than the 300 the boss has. The unit stops at 1 hit point and so never raises its own
    // DeathEvent, while the bar subtracts the full hit and drops to zero or below.
    core->Damage(320.0f);
    EXPECT_FLOAT_EQ(core->currentHP, 1.0f);
    EXPECT_TRUE(boss->dead);
    EXPECT_EQ(unitDeaths, 0);
    EXPECT_FALSE(boss->hitbox->enabled());
    EXPECT_FALSE(boss->rockThrowRoutine.running());
    EXPECT_TRUE(ring->insidePool) << "the throw's telegraph goes back";
    EXPECT_TRUE(Took("Death"));
    EXPECT_EQ(Plays("BossDeath"), 1);
    EXPECT_LE(bar->bossHp, 0.0f) << "the bar counts the hits itself";
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
    physics->SyncTransforms();
    EXPECT_TRUE(sensor.Sense().empty()) << "with the hitbox off no blast finds it again";
    EXPECT_EQ(unitDeaths, 0);
    // 3.75 s is long enough for the barrage rock's 1 s charge to have ended and for a living boss
    // to have decided again.
    for (int i = 0; i < 60; ++i) world->Step(kDt);
    EXPECT_TRUE(charging->insidePool) << "the charging barrage rock never fell";
    EXPECT_TRUE(pool(rockRecipe).actives.empty());
    EXPECT_FALSE(boss->rockThrowRoutine.running());
    EXPECT_FALSE(boss->rockBarrageRoutine.running());
}

TEST_F(BossBrainTest, TheDeathClipsEndFreezesThePoseAnnouncesTheDeathAndThrowsThePiecesApartLater) {
    Scene();
    world->Step(kDt);
    Wake();
    int deaths = 0, announced = 0;
    boss->BossDeathEvent.Subscribe([&] { ++deaths; });
    world->service<BossEvents>()->BossDied.Subscribe([&](BossBrain&) { ++announced; });
    core->Damage(400.0f);
    world->Step(kDt);
    // The killing hit only starts the death. This call stands for the end of the clip, and the
    // fracture delay counts from here.
    boss->OnBossDeath();
    EXPECT_FALSE(animator->enabled()) << "the pose freezes";
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(announced, 1);
    std::vector<glm::vec3> at;
    for (Rigidbody* p : pieces) at.push_back(p->transform().position());
    for (int i = 0; i < 11; ++i) world->Step(kDt); // 0.6875 s
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i]->isKinematic);
        EXPECT_EQ(pieces[i]->transform().position(), at[i]) << "the pieces hold still until the fracture";
    }
    // Two more frames reach 0.8125 s. Together with the 11 before, they bracket the fracture
    // between 0.6875 s and 0.8125 s after the clip's end.
    world->Step(kDt);
    world->Step(kDt);
    for (Rigidbody* p : pieces) {
        // The fixture builds the pieces kinematic with their colliders off, so the fracture has to
        // switch both before the bodies can fly and collide.
        EXPECT_FALSE(p->isKinematic);
        EXPECT_TRUE(p->interpolate);
        EXPECT_TRUE(p->GetComponent<MeshCollider>()->enabled());
    }
    for (int i = 0; i < 16; ++i) world->Step(kDt);
    int moved = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        moved += glm::distance(pieces[i]->transform().position(), at[i]) > 0.5f ? 1 : 0;
    EXPECT_EQ(moved, 3) << "every piece flies off";
}

TEST_F(BossBrainTest, TheBossTurnsItsTopAwayFromTheHeroSlowlyAndNotAtAllWhileTheLevelIsInactive) {
    Scene(Difficulty::Easy, {8, 0, 0}); // to the boss's right: the top's forward should swing to −X
    world->Step(kDt);
    Wake();
    // The active frames of this test add up to about 50 s, so a delay of 100 s never runs out.
    boss->currentDecisionDelay = 100.0f; // no move gets in the way
    game->isLevelActive = false;
    for (int i = 0; i < 16; ++i) world->Step(kDt);
    EXPECT_TRUE(Close(top->transform().forward(), {0, 0, 1}));
    EXPECT_FLOAT_EQ(boss->currentDecisionDelay, 100.0f) << "nor does it count down";
    game->isLevelActive = true;
    world->Step(kDt);
    // One frame: forward ← normalise(lerp((0,0,1), (−8,0,0), frame delta × 0.2)).
    const glm::vec3 expected = glm::normalize(glm::mix(glm::vec3(0, 0, 1), glm::vec3(-8, 0, 0), kDt * 0.2f));
    // The share is 0.0625 × 0.2 = 0.0125, giving (−0.1, 0, 0.9875) before normalising. The target
    // keeps its length of 8, so a hero farther away makes the top turn faster.
    EXPECT_TRUE(Close(top->transform().forward(), expected, 1e-4f));
    for (int i = 0; i < 400; ++i) world->Step(kDt);
    EXPECT_LT(top->transform().forward().x, -0.95f);
    boss->forceRotationToCenter = true; // as during a barrage
    for (int i = 0; i < 400; ++i) world->Step(kDt);
    EXPECT_GT(top->transform().forward().z, 0.95f) << "back to the starting facing";
}

TEST_F(BossBrainTest, TheHealthBarFadesInOverFiveSecondsWhenWokenAndOutOverThreeWhenTheBossDies) {
    Scene();
    world->Step(kDt);
    CanvasGroup* group = bar->canvas.get();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->takesInput());
    boss->StartBoss();
    RunFor(2.5f, kDt);
    // Halfway through the fade only a value clearly between the ends is required, so the test does
    // not depend on the easing curve. The next 2.6 s bring the total to 5.1 s, just past the end.
    EXPECT_GT(group->alpha(), 0.05f);
    EXPECT_LT(group->alpha(), 0.95f);
    RunFor(2.6f, kDt);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    core->Damage(75.0f);
    // 300 − 75 leaves 225, and 225 / 300 = 0.75. The damage goes straight to the unit, so it
    // counts although the hitbox has not been enabled by OnWakeUp.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
    // Called with 225 hit points left: the fade-out follows this moment, not the health reaching
    // zero. It is over after 1.5 + 1.6 = 3.1 s.
    boss->OnBossDeath();
    RunFor(1.5f, kDt);
    EXPECT_GT(group->alpha(), 0.05f);
    RunFor(1.6f, kDt);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

} // namespace
} // namespace br::game::test
