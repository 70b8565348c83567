/*
 * Checks what the scene's difficulty and fog do to an enemy, and when its shield breaks. Look puts
 * the settings into the world, Enemy builds the enemy, and the enemy takes the settings up in its
 * first frame, so a test has to call them in that order and run a frame before it checks or hits
 * anything. Hits go through the core's Damage, and a break shows as an effect taken from the pool
 * and a shield that stops emitting.
 */
#include "EnemiesFixture.h"

namespace br::game::test {
namespace {

struct EnemyBrainTest : EnemiesFixture {
    void SetUp() override {
        EnemiesFixture::SetUp();
        Floor();
    }
    std::size_t BreakEffectsOut() const { return pools->GetPool(&breakRecipe)->actives.size(); }
};

TEST_F(EnemyBrainTest, TheDifficultySetsHealthAndShieldOnTheFirstFrame) {
    struct Case {
        Difficulty difficulty;
        float maxHP, currentHP, shield;
        bool shieldShown;
    };
    const Case cases[] = {
        {Difficulty::Easy, 75.0f, 75.0f, 0.0f, false},
        {Difficulty::Medium, 100.0f, 100.0f, 0.0f, false},
        {Difficulty::Hard, 100.0f, 100.0f, 4.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << static_cast<int>(c.difficulty));
        Look(c.difficulty);
        TestEnemy e = Enemy("Troll", {.maxHP = 100.0f, .maxShield = 4.0f});
        EXPECT_EQ(e.core->maxHP, 100.0f); // nothing before its first frame
        Frames(1);
        EXPECT_FLOAT_EQ(e.core->maxHP, c.maxHP);
        EXPECT_FLOAT_EQ(e.core->currentHP, c.currentHP);
        EXPECT_FLOAT_EQ(e.core->currentShield, c.shield);
        EXPECT_EQ(e.shield->isPlaying(), c.shieldShown);
        world->Destroy(e.object());
        // The settings object has to go along with the enemy, or the next round's Look would leave
        // two of them in the world.
        world->Destroy(*world->Find("Difficulty"));
        Frames(1);
    }
}

TEST_F(EnemyBrainTest, EveryDifficultyGivesTheMeshesOfTheRigOnlyTheScenesFogColour) {
    const glm::vec4 fog{0.1f, 0.4f, 0.6f, 0.8f};
    Look(Difficulty::Medium, fog);
    TestEnemy e = Enemy("Troll");
    PropertyBlock old;
    // A value the enemy never sets itself, so it would still show if the fog colour were merged
    // into the old block.
    old.SetFloat("_flash", 1.0f);
    e.body->SetPropertyBlock(old);
    e.sparks->SetPropertyBlock(old);
    Frames(1);
    PropertyBlock only;
    only.SetColor("_fogColor", fog);
    EXPECT_EQ(e.body->propertyBlock(), only); // the earlier block is replaced, not added to
    EXPECT_EQ(e.prop->propertyBlock(), only);
    EXPECT_EQ(e.sparks->propertyBlock(), old); // particles keep theirs
}

TEST_F(EnemyBrainTest, OnHardTheHitThatEmptiesTheShieldBreaksItOnce) {
    Look(Difficulty::Hard);
    TestEnemy e = Enemy("Troll", {.maxShield = 3.0f});
    Frames(5);
    ASSERT_TRUE(e.shield->isPlaying());
    ASSERT_GT(e.shield->particleCount(), 0u);
    e.core->Damage(2.0f); // shield 1 left
    EXPECT_EQ(BreakEffectsOut(), 0u);
    EXPECT_TRUE(e.shield->isEmitting());
    e.core->Damage(2.0f); // shield -1: broken
    EXPECT_EQ(BreakEffectsOut(), 1u);
    EXPECT_FALSE(e.shield->isEmitting());
    EXPECT_EQ(e.shield->particleCount(), 0u); // cleared at once, not left to fade
    const glm::vec3 at = pools->GetPool(&breakRecipe)->actives.front()->transform().position();
    EXPECT_EQ(at, e.shield->transform().position());
    // The shield is already below zero here, so these hits check that the break belongs to the
    // crossing and not to being empty.
    e.core->Damage(2.0f);
    e.core->Damage(2.0f);
    EXPECT_EQ(BreakEffectsOut(), 1u);
}

TEST_F(EnemyBrainTest, OnHardAnEnemyWithoutAShieldBreaksItOnTheFirstHit) {
    Look(Difficulty::Hard);
    // With no shield to begin with, the first hit already takes it from 0 to below zero, which
    // counts as emptying it.
    TestEnemy e = Enemy("Troll", {.maxShield = 0.0f});
    Frames(1);
    e.core->Damage(1.0f);
    EXPECT_EQ(BreakEffectsOut(), 1u);
    EXPECT_FALSE(e.shield->isEmitting());
    e.core->Damage(1.0f);
    EXPECT_EQ(BreakEffectsOut(), 1u);
}

TEST_F(EnemyBrainTest, OnEasyAndMediumHitsPlayNoBreak) {
    for (Difficulty d : {Difficulty::Easy, Difficulty::Medium}) {
        Look(d);
        TestEnemy e = Enemy("Troll", {.maxShield = 1.0f});
        Frames(1);
        // Five damage would more than empty a shield of 1 on Hard, so it is the difficulty that
        // keeps the effect from playing.
        e.core->Damage(5.0f);
        EXPECT_EQ(BreakEffectsOut(), 0u);
        world->Destroy(e.object());
        world->Destroy(*world->Find("Difficulty"));
        Frames(1);
    }
}

} // namespace
} // namespace br::game::test
