// The ground telegraph: placed and grown by its caller, then, once paired with the projectile the
// move released, kept full on the ground until that projectile goes back to its pool.
#include "ProjectileFixture.h"

#include "combat/SkillshotPoolable.h"

namespace br::game::test {
namespace {

struct SkillshotTest : ProjectileFixture {
    PoolRecipe indicatorRecipe;

    void SetUp() override {
        GameObject& root = assets.CreateObject("Indicator");
        auto* indicator = root.AddComponent<SkillshotPoolable>();
        indicator->innerCircle = &assets.CreateObject("Charge", &root.transform());
        GameObject& full = assets.CreateObject("Full", &root.transform());
        full.SetActive(false);
        indicator->fullCircle = &full;
        Recipe(indicatorRecipe, root);
        moreRecipes.push_back(&indicatorRecipe);
        ProjectileFixture::SetUp();
    }

    SkillshotPoolable& Indicator() {
        auto* s = pools->Request<SkillshotPoolable>(&indicatorRecipe);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    /// A shot halfway at its launch on frames of 1/4 s, at `to` after the next frame, exploding in
    /// the one after.
    ProjectilePoolable& Shoot(const glm::vec3& to) {
        ProjectilePoolable& shot = Request(shotRecipe);
        shot.Launch(Params(TargetType::Location, {0, 1, 0}, to, 2.0f));
        return shot;
    }
};

TEST_F(SkillshotTest, UpdateEffectSitsJustAboveThePointAndGrowsTheInnerDiscByTheFraction) {
    SkillshotPoolable& s = Indicator();
    for (float t : {0.0f, 0.5f, 1.0f, 1.02f}) {
        s.UpdateEffect({3, 0, -2}, t);
        EXPECT_TRUE(Close(s.transform().position(), {3, 0.05f, -2}));
        EXPECT_TRUE(Close(s.innerCircle->transform().localScale, glm::vec3(t))) << t;
    }
}

TEST_F(SkillshotTest, APairedIndicatorStaysFullUntilItsProjectileReturnsThenGoesBackInTheSameFrame) {
    world->Step(0.25f);
    SkillshotPoolable& s = Indicator();
    s.transform().localScale = glm::vec3(5.0f); // the rock throw's size
    s.UpdateEffect({6, 0, 0}, 1.0f);
    ProjectilePoolable& shot = Shoot({6, 0, 0});
    s.PairWithProjectile(shot);
    EXPECT_TRUE(s.fullCircle->activeSelf());
    world->Step(0.25f); // lands
    EXPECT_FALSE(s.insidePool);
    world->Step(0.25f); // explodes and goes back
    EXPECT_TRUE(shot.insidePool);
    EXPECT_TRUE(s.insidePool);
    EXPECT_TRUE(InQueue(*pools->GetPool(&indicatorRecipe), s));

    // Out again, it is a fresh indicator: outline hidden, its own scale back to 1.
    SkillshotPoolable& again = Indicator();
    EXPECT_EQ(&again, &s);
    EXPECT_FALSE(again.fullCircle->activeSelf());
    EXPECT_TRUE(Close(again.transform().localScale, glm::vec3(1.0f)));
}

TEST_F(SkillshotTest, AnIndicatorReclaimedBeforeItsProjectileIsNotTakenFromItsNextUserWhenThatProjectileReturns) {
    world->Step(0.25f);
    SkillshotPoolable& s = Indicator();
    ProjectilePoolable& shot = Shoot({6, 0, 0});
    s.PairWithProjectile(shot);
    s.Dispose(); // the level reclaims its effects
    SkillshotPoolable& next = Indicator();
    ASSERT_EQ(&next, &s);
    next.UpdateEffect({1, 0, 1}, 0.3f); // a new charge by someone else
    world->Step(0.25f);
    world->Step(0.25f);
    ASSERT_TRUE(shot.insidePool);
    EXPECT_FALSE(next.insidePool);
}

} // namespace
} // namespace br::game::test
