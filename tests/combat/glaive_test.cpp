// The centaur's thrown glaive: out to its point, a rest there, back to the hand that threw it
// (following it), cutting on its own countdown all the while: once per unit on each leg, at every
// check while it rests.
#include "ProjectileFixture.h" // Close

#include "combat/GlaivePoolable.h"
#include "platform/math/MathUtil.h"

namespace br::game::test {
namespace {

struct GlaiveTest : CombatFixture {
    PoolRecipe glaiveRecipe;
    GameObject* hand = nullptr;
    int returns = 0;

    void SetUp() override {
        GameObject& root = assets.CreateObject("Glaive");
        auto* glaive = root.AddComponent<GlaivePoolable>();
        glaive->speed = 2.0f;
        glaive->damage = 1.0f;
        glaive->returnDelay = 2.0f;
        glaive->attackDelay = 0.5f;
        glaive->hitSound = hitClip.get();
        glaive->hitEffectRecipe = &hitRecipe;
        glaive->mesh = &assets.CreateObject("Blade", &root.transform());
        GameObject& reach = assets.CreateObject("Reach", &root.transform());
        reach.AddComponent<SphereSensorPrimitive>()->size = 2.0f;
        reach.AddComponent<UnitSensor>()->targetLayers = Mask(kHeroLayer);
        glaive->attackSensor = reach.GetComponent<UnitSensor>();
        glaiveRecipe.poolablePrefab = &root;
        glaiveRecipe.startingPoolSize = 1;
        glaiveRecipe.poolType = PoolType::Dynamic;
        moreRecipes.push_back(&glaiveRecipe);
        CombatFixture::SetUp();
        hand = &Object("Hand", {0, 0, 0});
    }

    /// A glaive placed at the hand and launched at `to`, in the frame after one of `dt`.
    GlaivePoolable& Throw(const glm::vec3& to, float dt = 0.1f) {
        world->Step(dt);
        auto* g = pools->Request<GlaivePoolable>(&glaiveRecipe);
        EXPECT_NE(g, nullptr);
        g->ReturnedEvent.Subscribe([this](GlaivePoolable&) { ++returns; });
        g->transform().SetPosition(hand->transform().position());
        g->Launch(*hand, to);
        return *g;
    }
    UnitCore& Hero(const std::string& name, const glm::vec3& at) {
        UnitCore& u = Unit(name, at, kHeroLayer);
        u.maxHP = u.currentHP = 100.0f;
        return u;
    }
};

TEST_F(GlaiveTest, FliesOutRestsThenFollowsTheMovingHandBackAndReportsItsReturn) {
    GlaivePoolable& g = Throw({4, 0, 0}); // 2 units a second: two seconds out
    EXPECT_TRUE(g.flying());
    EXPECT_TRUE(Close(g.transform().position(), {0.2f, 0, 0})) << "the first step is taken at the throw";
    Frames(19, 0.1f);
    EXPECT_TRUE(Close(g.transform().position(), {4, 0, 0}));
    EXPECT_TRUE(g.ignoreSameTargets) << "arrived, but the rest starts in the next frame";
    world->Step(0.1f);
    EXPECT_FALSE(g.ignoreSameTargets) << "resting";
    Frames(19, 0.1f);
    EXPECT_FALSE(g.ignoreSameTargets) << "1.9 s of a 2 s rest";
    EXPECT_TRUE(Close(g.transform().position(), {4, 0, 0}));
    world->Step(0.1f);
    EXPECT_TRUE(g.ignoreSameTargets) << "on the way back";

    // The centaur walks on meanwhile: the glaive comes to where the hand is, not where it was.
    hand->transform().SetPosition({4, 0, 3});
    Frames(10, 0.1f);
    EXPECT_TRUE(Close(g.transform().position(), {4, 0, 2}, 0.21f)) << "2 of the 3 units back";
    EXPECT_EQ(returns, 0);
    Frames(6, 0.1f);
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(g.insidePool);
    EXPECT_FALSE(g.flying());
    EXPECT_TRUE(Close(g.transform().position(), {4, 0, 3}, GlaivePoolable::kArrived + 1e-4f));
}

TEST_F(GlaiveTest, AThrowerThatDiesWhileTheGlaiveRestsGetsItPooledAfterTheRestWithoutTheReturn) {
    GlaivePoolable& g = Throw({1, 0, 0});
    Frames(6, 0.1f); // arrived, resting
    ASSERT_FALSE(g.ignoreSameTargets);
    world->Destroy(*hand);
    Frames(15, 0.1f);
    EXPECT_FALSE(g.insidePool) << "it rests its full two seconds";
    Frames(6, 0.1f);
    EXPECT_TRUE(g.insidePool);
    EXPECT_EQ(returns, 0);
    EXPECT_TRUE(Close(g.transform().position(), {1, 0, 0})) << "it never flew back";
}

TEST_F(GlaiveTest, AThrowerThatDiesOnTheWayBackStillRaisesTheReturnAndPoolsTheGlaive) {
    GlaivePoolable& g = Throw({2, 0, 0});
    Frames(32, 0.1f); // out (1 s), rest (2 s), a little way back
    ASSERT_TRUE(g.ignoreSameTargets);
    ASSERT_FALSE(g.insidePool);
    world->Destroy(*hand);
    Frames(2, 0.1f);
    EXPECT_TRUE(g.insidePool);
    EXPECT_EQ(returns, 1);
}

// A hero at the destination, inside the glaive's reach (2 units) for a full second of each leg:
// two checks (every 0.5 s) find it on each leg but only the first cuts; each of the four checks of
// the two-second rest cuts it.
TEST_F(GlaiveTest, AUnitAtTheDestinationIsCutOnceOnEachLegAndAtEveryCheckOfTheRest) {
    UnitCore& hero = Hero("Hero", {6, 0, 0});
    std::vector<std::string> phases; // the phase of each cut
    GlaivePoolable* glaive = nullptr;
    bool rested = false;
    hero.DamageEvent.Subscribe([&](UnitCore&, float amount) {
        EXPECT_FLOAT_EQ(amount, 1.0f);
        if (!glaive->ignoreSameTargets) rested = true;
        phases.push_back(!glaive->ignoreSameTargets ? "rest" : rested ? "back" : "out");
    });
    glaive = &Throw({6, 0, 0}, 1.0f / 60.0f);
    while (!glaive->insidePool && world->time().time < 20.0) world->Step(1.0f / 60.0f);
    ASSERT_TRUE(glaive->insidePool);
    const auto count = [&](const char* phase) { return std::count(phases.begin(), phases.end(), phase); };
    EXPECT_EQ(count("out"), 1);
    // A check every 31 frames (0.5 s counted down in sixtieths, the overshoot discarded): four
    // fall within the two seconds of the rest.
    EXPECT_EQ(count("rest"), 4);
    EXPECT_EQ(count("back"), 1);
    EXPECT_EQ(Sounds().size(), phases.size()) << "a hit sound for each cut";
    EXPECT_EQ(hitPool().actives.size(), phases.size()) << "a hit effect for each cut";
}

TEST_F(GlaiveTest, TheCountdownIsSetOnceAndCarriesOverToTheGlaivesNextThrow) {
    GlaivePoolable& g = Throw({0.5f, 0, 0});
    EXPECT_FLOAT_EQ(g.currentAttackDelay, 0.5f);
    while (!g.insidePool && world->time().time < 20.0) world->Step(0.07f);
    ASSERT_TRUE(g.insidePool);
    const float left = g.currentAttackDelay;
    ASSERT_NE(left, g.attackDelay) << "the flight must end between two checks for this to tell";
    GlaivePoolable& again = Throw({0.5f, 0, 0}, 0.0f); // a frame without time keeps the countdown
    ASSERT_EQ(&again, &g);
    EXPECT_FLOAT_EQ(again.currentAttackDelay, left);
    EXPECT_TRUE(again.ignoreSameTargets);
    EXPECT_TRUE(again.attackedUnits.empty());
}

TEST_F(GlaiveTest, TheBladeTurnsThreeTimesASecondAboutItsUpAxisWithOnlyASlightWobble) {
    GlaivePoolable& g = Throw({10, 0, 0}, 1.0f / 60.0f);
    Transform& blade = g.mesh->transform();
    const glm::vec3 before = blade.forward();
    world->Step(1.0f / 60.0f);
    const float turned = math::Angle(before, blade.forward());
    EXPECT_NEAR(turned, 18.0f, 2.0f) << "1080 degrees a second over a sixtieth of a second";
    EXPECT_LT(math::Angle(blade.up(), math::kUp), 2.0f);
}

} // namespace
} // namespace br::game::test
