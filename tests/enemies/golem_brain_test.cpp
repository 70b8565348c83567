// The golem walks up to a hero until it is within its throwing distance, then stands, faces the
// hero and charges; while it charges nothing moves it and nothing starts a second throw, and both
// the release and the break send it back to the chase for the next throw.
#include "SpecialEnemiesFixture.h"

namespace br::game::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct GolemBrainTest : SpecialEnemiesFixture {
    float Growth() const {
        const auto& out = pools->GetPool(&indicatorRecipe)->actives;
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? -1.0f : static_cast<SkillshotPoolable*>(out.front())->innerCircle->transform().localScale.x;
    }
};

TEST_F(GolemBrainTest, ItWalksIntoThrowingDistanceThenStandsFacingTheHeroAndChargesOneThrowOnly) {
    Golem golem = MakeGolem({0, 0, 0});
    UnitCore& hero = Victim("Hero", {0, 0, 10});
    double chargedAt = -1.0;
    while (world->time().time < 4.0 && chargedAt < 0.0) {
        Frames(1, kDt);
        if (golem.brain->preparingSkillshot) chargedAt = world->time().time;
    }
    ASSERT_GT(chargedAt, 0.0) << "it reached its throwing distance";
    const float distance = glm::distance(golem.core->transform().position(), hero.transform().position());
    EXPECT_LT(distance, 6.0f);
    EXPECT_GT(distance, 5.5f) << "it stopped as soon as it was in reach, well short of melee";
    EXPECT_TRUE(golem.attack->charging());
    EXPECT_FALSE(golem.agent->hasDestination()) << "its path is cleared";
    EXPECT_EQ(golem.mover->lookTarget.get(), &hero.gameObject());
    EXPECT_EQ(Out(indicatorRecipe), 1u);

    // The hero steps back out of reach and sideways: the golem turns but neither walks nor starts
    // over; the charge goes on growing.
    hero.transform().SetPosition({8, 0, 8});
    physics->SyncTransforms();
    float last = Growth();
    glm::vec3 braked{0.0f};
    for (int i = 0; i < 40; ++i) {
        Frames(1, kDt);
        ASSERT_TRUE(golem.brain->preparingSkillshot);
        EXPECT_GT(Growth(), last) << "the same charge, not a new one";
        last = Growth();
        if (i == 20) braked = golem.core->transform().position(); // a third of a second to brake
    }
    EXPECT_LT(glm::distance(golem.core->transform().position(), braked), 0.01f) << "it stands";
    const glm::vec3 facing = golem.core->transform().forward();
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(facing.x, 0, facing.z)),
                       glm::normalize(hero.transform().position() - golem.core->transform().position())),
              0.9f)
        << "it keeps turning toward the hero";
    EXPECT_EQ(golem.brain->target(), &hero) << "sensing is blocked: the target stays as it was";
}

TEST_F(GolemBrainTest, TheReleaseAndTheBreakBothSendItBackToTheChaseWithoutATarget) {
    struct Case {
        const char* what;
        bool heroDies; // during the charge: the break; otherwise the release
    };
    for (const Case c : {Case{"released", false}, Case{"broken", true}}) {
        SCOPED_TRACE(c.what);
        Golem golem = MakeGolem({0, 0, 0});
        UnitCore& hero = Victim("Hero", {0, 0, 5});
        int fired = 0, broken = 0;
        golem.attack->AttackEvent.Subscribe([&](const UnitList&) { ++fired; });
        golem.attack->SkillshotBreakEvent.Subscribe([&] { ++broken; });
        Frames(2, kDt);
        ASSERT_TRUE(golem.brain->preparingSkillshot);
        if (c.heroDies) hero.Damage(1000.0f);
        while (fired + broken == 0 && world->time().time < 10.0) Frames(1, kDt);
        EXPECT_EQ(fired, c.heroDies ? 0 : 1);
        EXPECT_EQ(broken, c.heroDies ? 1 : 0);
        EXPECT_FALSE(golem.brain->preparingSkillshot);
        EXPECT_EQ(golem.brain->target(), nullptr);
        EXPECT_TRUE(golem.brain->isChasing()) << "it stays in the chase";
        EXPECT_FALSE(golem.agent->hasDestination()) << "its path is cleared";
        world->Destroy(golem.core->gameObject());
        if (!c.heroDies) world->Destroy(hero.gameObject());
        Frames(1, kDt);
    }
}

TEST_F(GolemBrainTest, WithAHeroStandingInReachItThrowsOnceEveryChargeAndEveryThrowLandsOnTheHero) {
    Golem golem = MakeGolem({0, 0, 0});
    UnitCore& hero = Victim("Hero", {0, 0, 5});
    std::vector<double> throws;
    golem.attack->AttackEvent.Subscribe([&](const UnitList&) { throws.push_back(world->time().time); });
    int hits = 0;
    hero.DamageEvent.Subscribe([&](UnitCore&, float) { ++hits; });
    Frames(static_cast<int>(5.0f / kDt), kDt);
    // A second of charge, then the next sensing (a tenth of a second at most) starts the next.
    ASSERT_GE(throws.size(), 4u);
    ASSERT_LE(throws.size(), 5u);
    for (std::size_t i = 1; i < throws.size(); ++i) {
        EXPECT_GE(throws[i] - throws[i - 1], 1.0);
        EXPECT_LE(throws[i] - throws[i - 1], 1.0 + 0.1 + 3 * kDt);
    }
    EXPECT_GE(hits, static_cast<int>(throws.size()) - 1) << "all but perhaps the last one in flight landed";
}

} // namespace
} // namespace br::game::test
