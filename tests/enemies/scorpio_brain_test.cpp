// The scorpion creeps on patrol and runs in the chase, the pace set once on entering each state;
// after every sting it stands a moment, puts its tail glow out and runs away from the active hero
// with its sting blocked, then patrols again. Every unit a sting strikes is poisoned once.
#include "SpecialEnemiesFixture.h"

namespace br::game::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct ScorpioBrainTest : SpecialEnemiesFixture {};

TEST_F(ScorpioBrainTest, ThePaceIsSetOnlyOnEnteringPatrolAndChase) {
    Scorpion s = MakeScorpion({0, 0, 0});
    Frames(1, kDt);
    EXPECT_FALSE(s.brain->isChasing());
    EXPECT_FLOAT_EQ(s.mover->moveSpeedMultiplier, 0.3f);
    EXPECT_FLOAT_EQ(s.mover->moveSpeed, 1.2f);
    s.mover->SetSpeedMultiplier(0.5f); // a slow taken on patrol
    Frames(10, kDt);
    EXPECT_FLOAT_EQ(s.mover->moveSpeedMultiplier, 0.5f) << "later patrol frames leave it alone";

    Victim("Hero", {0, 0, 6});
    for (int i = 0; i < 12 && !s.brain->isChasing(); ++i) Frames(1, kDt); // its next sensing
    ASSERT_TRUE(s.brain->isChasing());
    EXPECT_FLOAT_EQ(s.mover->moveSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(s.mover->moveSpeed, 4.0f);
    s.mover->SetSpeedMultiplier(0.5f);
    Frames(10, kDt);
    EXPECT_FLOAT_EQ(s.mover->moveSpeedMultiplier, 0.5f) << "later chase frames leave it alone";
}

TEST_F(ScorpioBrainTest, AfterAStingItStandsThenRunsFromTheActiveHeroWithItsGlowOutAndItsStingBlocked) {
    Scorpion s = MakeScorpion({0, 0, 0});
    TestHero hero = Hero("Warrior", {.at = {0, 0, 3}, .maxHP = 1000.0f});
    party().activeHero = hero.core;
    std::vector<double> stings;
    s.sting->AttackEvent.Subscribe([&](const UnitList&) { stings.push_back(world->time().time); });
    while (stings.empty() && world->time().time < 5.0) Frames(1, kDt);
    ASSERT_EQ(stings.size(), 1u);
    EXPECT_TRUE(s.brain->evading());
    EXPECT_TRUE(s.sting->block);
    EXPECT_EQ(s.brain->target(), nullptr);
    EXPECT_FALSE(s.brain->isChasing());
    EXPECT_TRUE(s.glow->isEmitting()) << "the glow stays on while it stands";

    // The hero keeps right behind it the whole time: only the block keeps the sting from firing.
    const glm::vec3 stungAt = s.core->transform().position();
    auto stayBehind = [&] {
        const glm::vec3 here = s.core->transform().position();
        glm::vec3 away = here - hero.object().transform().position();
        away.y = 0.0f;
        hero.object().transform().SetPosition(here - glm::normalize(away) * 1.2f);
        physics->SyncTransforms();
    };
    Frames(static_cast<int>(0.2f / kDt), kDt);
    EXPECT_LT(glm::distance(s.core->transform().position(), stungAt), 0.3f) << "it brakes to stand first";
    EXPECT_TRUE(s.glow->isEmitting());
    Frames(4, kDt); // the quarter second is over

    const glm::vec3 before = s.core->transform().position();
    const glm::vec3 fromHero = glm::normalize(before - hero.object().transform().position());
    for (int i = 0; i < static_cast<int>(0.8f / kDt); ++i) {
        Frames(1, kDt);
        ASSERT_TRUE(s.sting->block);
        EXPECT_FALSE(s.glow->isEmitting());
    }
    const glm::vec3 ran = s.core->transform().position() - before;
    EXPECT_GT(glm::length(ran), 2.0f) << "it ran at its chase speed of 4";
    EXPECT_GT(glm::dot(glm::normalize(ran), fromHero), 0.95f) << "straight away from the hero";

    for (int i = 0; i < static_cast<int>(0.3f / kDt); ++i) {
        stayBehind();
        Frames(1, kDt);
    }
    EXPECT_FALSE(s.brain->evading());
    EXPECT_FALSE(s.sting->block);
    EXPECT_TRUE(s.glow->isEmitting()) << "the glow is back";
    EXPECT_EQ(stings.size(), 1u) << "no sting while evading, though the hero stood within reach";
    // Back from the evade it patrols at its creeping pace until its sensing finds the hero.
    while (stings.size() < 2u && world->time().time < 10.0) {
        stayBehind();
        Frames(1, kDt);
    }
    EXPECT_EQ(stings.size(), 2u) << "it stings again once the evade is over";
}

TEST_F(ScorpioBrainTest, WithNoActiveHeroItStandsStillForTheEvade) {
    Scorpion s = MakeScorpion({0, 0, 0});
    UnitCore& victim = Victim("Victim", {0, 0, 1.2f});
    victim.maxHP = victim.currentHP = 1000.0f;
    while (!s.brain->evading() && world->time().time < 5.0) Frames(1, kDt);
    ASSERT_TRUE(s.brain->evading());
    const glm::vec3 at = s.core->transform().position();
    Frames(static_cast<int>(1.1f / kDt), kDt);
    EXPECT_LT(glm::distance(s.core->transform().position(), at), 0.1f);
    EXPECT_TRUE(s.brain->evading());
}

TEST_F(ScorpioBrainTest, EveryUnitAStingStrikesIsPoisonedOncePerSting) {
    Scorpion s = MakeScorpion({0, 0, 0});
    s.brain->unitSensor = nullptr; // stays where it is; the sting fires on its own
    s.brain->evadeDuration = 0.0f;
    UnitCore& a = Victim("A", {0, 0, 1.0f});
    UnitCore& b = Victim("B", {1.0f, 0, 0});
    Victim("Far", {0, 0, 4.0f});
    std::vector<std::vector<std::string>> stings;
    s.sting->AttackEvent.Subscribe([&](const UnitList& units) { stings.push_back(NamesOf(units)); });
    Frames(static_cast<int>(2.0f / kDt), kDt);
    ASSERT_GE(stings.size(), 2u);
    for (const auto& struck : stings) EXPECT_EQ(struck.size(), 2u);
    EXPECT_EQ(poisonings["A"], static_cast<int>(stings.size()));
    EXPECT_EQ(poisonings["B"], static_cast<int>(stings.size()));
    EXPECT_EQ(poisonings.count("Far"), 0u);
    EXPECT_TRUE(a.statusEffectController->poisonRoutine.running());
    EXPECT_TRUE(b.statusEffectController->poisonRoutine.running());
}

} // namespace
} // namespace br::game::test
