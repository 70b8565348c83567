#include "HeroesFixture.h"

namespace br::game::test {
namespace {

struct PowerUpTest : HeroesFixture {};

TEST_F(PowerUpTest, AShieldTakesWholeHitsAndTheHitThatBreaksItPassesItsExcessToHealth) {
    TestHero h = Hero("Warrior", {.maxHP = 10.0f, .maxShield = 5.0f});
    Frames(1);
    EXPECT_EQ(h.shieldFill->fillAmount(), 0.0f);

    struct Step {
        const char* what;
        float shieldGiven; ///< a pickup of this strength, or a hit when 0
        float hit;
        float shield, hp;
        bool bubble;
    };
    const Step steps[] = {
        {"a shield of 5", 5.0f, 0.0f, 5.0f, 10.0f, true},
        {"a hit of 3", 0.0f, 3.0f, 2.0f, 10.0f, true},
        {"a second pickup restores it", 5.0f, 0.0f, 5.0f, 10.0f, true},
        {"a hit of 3 again", 0.0f, 3.0f, 2.0f, 10.0f, true},
        {"a hit of 4 breaks it", 0.0f, 4.0f, -2.0f, 8.0f, false},
        {"a hit of 1 goes to health", 0.0f, 1.0f, -2.0f, 7.0f, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.shieldGiven > 0.0f) {
            h.shieldForm->Stop(true, StopBehavior::StopEmittingAndClear);
            h.powerUps->ApplyShield(s.shieldGiven, true);
            EXPECT_TRUE(h.shieldForm->isPlaying());
            EXPECT_EQ(h.shieldFill->fillAmount(), 1.0f); // shown at once, not at the next hit
        } else {
            h.core->Damage(s.hit);
        }
        EXPECT_EQ(h.core->currentShield, s.shield);
        EXPECT_EQ(h.core->currentHP, s.hp);
        EXPECT_EQ(h.powerUps->shieldActive, s.bubble);
        EXPECT_EQ(h.bubble->activeSelf(), s.bubble);
    }
    // One break, one effect, a unit above the hero.
    ASSERT_EQ(hitPool().actives.size(), 1u);
    EXPECT_EQ(hitPool().actives[0]->transform().position(), glm::vec3(0, 1, 0));
}

TEST_F(PowerUpTest, ASpeedBoostIsAQuarterOnTheBaseSpeedAndDoesNotStack) {
    TestHero h = Hero("Lancer", {.freeSpeed = 6.0f});
    Frames(1);
    h.powerUps->ApplyHotshot(false); // the boost has no effect to play: it applies all the same
    EXPECT_EQ(h.mover->moveSpeed, 7.5f);
    EXPECT_TRUE(h.trails->activeSelf());
    h.powerUps->ApplyHotshot(true);
    EXPECT_EQ(h.mover->moveSpeed, 7.5f);
    EXPECT_EQ(h.mover->navAgent()->speed, 7.5f);
    EXPECT_TRUE(h.powerUps->hotshotActive);
}

TEST_F(PowerUpTest, ADamageBoostDoublesTheAttackOnceAndReplaysItsEffectsEachTime) {
    TestHero h = Hero("Ranger", {.damage = 10.0f});
    Frames(1);
    h.powerUps->ApplyWarmonger(true);
    EXPECT_EQ(h.attack->damage, 20.0f);
    EXPECT_TRUE(h.warmongerBurst->isPlaying());
    EXPECT_TRUE(h.warmongerGlow->isPlaying());

    h.warmongerBurst->Stop(true, StopBehavior::StopEmittingAndClear);
    h.warmongerGlow->Stop(true, StopBehavior::StopEmittingAndClear);
    Frames(1); // stopped and cleared: over at the next step
    ASSERT_FALSE(h.warmongerGlow->isPlaying());
    h.powerUps->ApplyWarmonger(false); // carried over to a new form: no activation effect
    EXPECT_EQ(h.attack->damage, 20.0f);
    EXPECT_FALSE(h.warmongerBurst->isPlaying());
    EXPECT_TRUE(h.warmongerGlow->isPlaying());
    EXPECT_TRUE(h.powerUps->warmongerActive);
}

} // namespace
} // namespace br::game::test
