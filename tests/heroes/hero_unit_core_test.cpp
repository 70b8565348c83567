/*
 * Checks heroes built by the shared fixture: their speeds, haptics, health, attack, scale and
 * outlines. A test builds a hero, acts on its core or its power-ups and then steps frames, since
 * results such as the free speed and the fades arrive only as time runs. What would be drawn is
 * read back from the model's local scale and the body's property block. Order matters: whether
 * listening or an act comes before or after the first frame changes what is recorded.
 */
#include "HeroesFixture.h"

#include <functional>

namespace br::game::test {
namespace {

using Targets = std::vector<std::pair<HeroType, std::string>>;

struct HeroUnitCoreTest : HeroesFixture {
    static glm::vec3 Scale(const TestHero& h) { return h.model->transform().localScale; }
    static void ExpectScale(const TestHero& h, const glm::vec3& expected, const char* when) {
        SCOPED_TRACE(when);
        const glm::vec3 s = Scale(h);
        EXPECT_NEAR(s.x, expected.x, 0.02f);
        EXPECT_NEAR(s.y, expected.y, 0.02f);
        EXPECT_NEAR(s.z, expected.z, 0.02f);
    }
    static float Float(const TestHero& h, const char* name) { return h.body->propertyBlock().GetFloat(name); }
    static glm::vec4 Colour(const TestHero& h, const char* name) { return h.body->propertyBlock().GetColor(name); }
};

TEST_F(HeroUnitCoreTest, WalksAtItsLockedSpeedWhileItsBrainHasATargetUnderTheMultiplierInForce) {
    ListenToTargets();
    HeroOptions options;
    options.type = HeroType::Ranger;
    options.freeSpeed = 4.0f;
    options.lockedSpeed = 2.0f;
    options.sight = 5.0f;
    options.moveSpeed = 9.0f; // the mover's authored speed gives way to the free speed on the first frame
    TestHero h = Hero("Ranger", options);
    EXPECT_EQ(h.core->heroBrain.get(), h.brain);
    EXPECT_EQ(h.core->powerUpController.get(), h.powerUps);

    Frames(1);
    EXPECT_EQ(h.mover->moveSpeed, 4.0f);
    EXPECT_EQ(h.mover->navAgent()->stoppingDistance, 1.0f);
    // The boost multiplies whichever speed is in force by 1.25: the free 4 becomes 5 here, and the
    // locked 2 becomes 2.5 once a target is seen. These values are exact in binary, so plain
    // equality holds.
    h.powerUps->ApplyHotshot(true);
    EXPECT_EQ(h.mover->moveSpeed, 5.0f);

    UnitCore& troll = Unit("Troll", {2, 0, 0});
    RunFor(0.15f);
    EXPECT_EQ(h.mover->moveSpeed, 2.5f);
    EXPECT_EQ(h.mover->navAgent()->speed, 2.5f);

    // Twenty units is past the sight of 5, so the brain has to drop the troll. The move is pushed
    // into physics before the run, so that physics does not still hold the troll at x = 2.
    troll.transform().SetPosition({20, 0, 0});
    physics->SyncTransforms();
    RunFor(0.15f);
    EXPECT_EQ(h.mover->moveSpeed, 5.0f);
    EXPECT_EQ(targets.entries,
              (Targets{{HeroType::Ranger, "none"}, {HeroType::Ranger, "Troll"}, {HeroType::Ranger, "none"}}));
}

TEST_F(HeroUnitCoreTest, BuzzesOnEveryHitAndHardOnDeathWhenItsCrosshairIsParked) {
    TestHero h = Hero("Lancer", {.type = HeroType::Lancer});
    Frames(1);
    // Listening starts after the first frame, so the early "none" that the ranger's list above
    // begins with is not recorded here. The one entry left to expect is the one the death brings.
    ListenToTargets();
    h.core->Damage(1.0f);
    ASSERT_EQ(haptics->pulses().size(), 1u);
    EXPECT_EQ(haptics->pulses()[0].strength, HapticStrength::Medium);
    EXPECT_TRUE(targets.entries.empty());

    // The killing blow counts as a hit too: it adds a medium pulse and then a heavy one for the
    // death, which takes the total from 1 to 3.
    h.core->Damage(100.0f);
    ASSERT_EQ(haptics->pulses().size(), 3u);
    EXPECT_EQ(haptics->pulses()[1].strength, HapticStrength::Medium);
    EXPECT_EQ(haptics->pulses()[2].strength, HapticStrength::Heavy);
    EXPECT_EQ(targets.entries, (Targets{{HeroType::Lancer, "none"}}));
}

TEST_F(HeroUnitCoreTest, TierTwoKeepsTheFractionOfHealthAndTakesTheUpgradedAttack) {
    struct Case {
        const char* name;
        HeroTier tier;
        bool damageBoost;
        HeroTier tierAfter;
        float hp, maxHP, damage, cooldown;
    };
    // Health is 30 of 60 when the upgrade comes, a half, so tier 2 gives 50 of the new 100. The
    // damage boost doubles the base in force: 12 becomes 24 after an upgrade, 10 becomes 20 where
    // the tier 3 hero is left as it was. A hero past tier 1 also keeps its cooldown of 1.5.
    const Case cases[] = {
        {"tier 1", HeroTier::T1, false, HeroTier::T2, 50.0f, 100.0f, 12.0f, 0.8f},
        {"tier 1 under the damage boost", HeroTier::T1, true, HeroTier::T2, 50.0f, 100.0f, 24.0f, 0.8f},
        {"already tier 2", HeroTier::T2, false, HeroTier::T2, 30.0f, 60.0f, 10.0f, 1.5f},
        {"tier 3", HeroTier::T3, true, HeroTier::T3, 30.0f, 60.0f, 20.0f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHero h = Hero(c.name, {.maxHP = 60.0f, .damage = 10.0f});
        h.core->heroTier = c.tier;
        h.core->upgradedHP = 100.0f;
        h.core->upgradedDamage = 12.0f;
        h.core->upgradedAttackCooldown = 0.8f;
        h.attack->cooldown = 1.5f;
        Frames(1);
        h.core->SetHP(30.0f);
        if (c.damageBoost) h.powerUps->ApplyWarmonger(false);

        h.core->UpgradeToT2();
        EXPECT_EQ(h.core->heroTier, c.tierAfter);
        EXPECT_FLOAT_EQ(h.core->currentHP, c.hp);
        EXPECT_EQ(h.core->maxHP, c.maxHP);
        EXPECT_EQ(h.attack->damage, c.damage);
        EXPECT_EQ(h.attack->cooldown, c.cooldown);
        EXPECT_EQ(h.upgradeEffect->isPlaying(), c.tierAfter != c.tier);
    }
}

TEST_F(HeroUnitCoreTest, TheModelIsSquashedAndSettlesAtItsNewScale) {
    struct Case {
        const char* name;
        bool startWithPulse;
        std::function<void(TestHero&)> act; ///< before the first frame
        glm::vec3 start;                    ///< right after the act
        float peakAt;
        glm::vec3 peak;
        float settledAt;
        glm::vec3 settled;
    };
    const Case cases[] = {
        {"start pulse", true, [](TestHero&) {}, glm::vec3(1.0f), 0.1f, {4, 2, 4}, 0.6f, glm::vec3(1.6f)},
        {"tier 2", false, [](TestHero& h) { h.core->UpgradeToT2(); }, glm::vec3(1.0f), 0.1f, {3, 1.75f, 3}, 0.6f,
         glm::vec3(1.6f)},
        {"joining the party", false, [](TestHero& h) { h.core->T1Effect(); }, glm::vec3(0.5f), 0.4f, glm::vec3(1.4f),
         1.0f, glm::vec3(1.4f)},
        {"no pulse", false, [](TestHero&) {}, glm::vec3(1.0f), 0.1f, glm::vec3(1.0f), 0.6f, glm::vec3(1.0f)},
    };
    // At a sixtieth of a second, 0.1 s is six steps and 0.4 s is twenty-four, so the sample falls
    // on the peak; a coarse step could jump over it.
    constexpr float kDt = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHero h = Hero(c.name, {.startWithPulse = c.startWithPulse});
        c.act(h);
        // No frame has passed yet, so this shows only what the act does at once: joining drops the
        // scale to a half, while the tier 2 pulse has not moved it.
        ExpectScale(h, c.start, "at the start");
        // Every pulse advances from the first frame on: the start pulse begins in it, the others
        // were begun just before it.
        RunFor(c.peakAt, kDt);
        ExpectScale(h, c.peak, "at its peak");
        // Runs a tenth of a second past the settling time: for the start pulse 0.6 - 0.1 + 0.1 =
        // 0.6 s more, 0.7 s in all.
        RunFor(c.settledAt - c.peakAt + 0.1f, kDt);
        ExpectScale(h, c.settled, "settled");
    }
}

TEST_F(HeroUnitCoreTest, TierTwoLightsBothOutlinesInTheAccentColourWhereTierOneWoreOnlyTheInnerOne) {
    const glm::vec4 accent{0.2f, 0.4f, 1.0f, 1.0f};
    TestHero h = Hero("Wizard", {.type = HeroType::Wizard, .accent = accent});
    EXPECT_EQ(h.body->gameObject().layer(), UnitVFX::innerOutlineLayer);
    EXPECT_EQ(Float(h, "_innerThickness"), 0.05f);
    EXPECT_EQ(Colour(h, "_innerOutlineColor"), glm::vec4(0, 0, 0, 1));
    Frames(1);

    h.core->UpgradeToT2();
    EXPECT_EQ(h.body->gameObject().layer(), UnitVFX::outerOutlineLayer);
    EXPECT_TRUE(h.upgradeEffect->isPlaying());
    Frames(1);
    EXPECT_GT(Float(h, "_flash"), 0.9f); // from white...
    EXPECT_LT(Float(h, "_outerThickness"), 0.01f);
    // Longer than the fades take, so exact values can be compared: the flash has run out to zero,
    // and its colour keeps the accent's red, green and blue with an alpha of 0.
    RunFor(2.1f);
    EXPECT_EQ(Float(h, "_flash"), 0.0f); // ...to the accent colour, clear
    EXPECT_EQ(Colour(h, "_flashColor"), glm::vec4(0.2f, 0.4f, 1.0f, 0.0f));
    EXPECT_EQ(Float(h, "_innerThickness"), 0.05f);
    EXPECT_EQ(Float(h, "_outerThickness"), 0.1f);
    EXPECT_EQ(Colour(h, "_outerOutlineColor"), accent);
}

TEST_F(HeroUnitCoreTest, AJoiningHeroFadesInItsInnerOutlineAndPlaysItsSpawnEffect) {
    TestHero h = Hero("Warrior");
    Frames(1);
    h.core->T1Effect();
    EXPECT_TRUE(h.spawnEffect->isPlaying());
    EXPECT_FALSE(h.upgradeEffect->isPlaying());
    RunFor(2.1f);
    EXPECT_EQ(h.body->gameObject().layer(), UnitVFX::innerOutlineLayer);
    EXPECT_EQ(Float(h, "_innerThickness"), 0.05f);
    // A joining hero stays on the inner outline's layer and its outer colour reads as zero; the
    // accent colour arrives with tier 2.
    EXPECT_EQ(Colour(h, "_outerOutlineColor"), glm::vec4(0.0f));
    EXPECT_EQ(Float(h, "_flash"), 0.0f);
}

} // namespace
} // namespace br::game::test
