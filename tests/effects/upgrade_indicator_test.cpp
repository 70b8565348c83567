/*
 * Checks the upgrade indicator's timing, placement and reuse. The fixture builds a template with
 * two hidden pictures, puts it in a static pool of one, and each show requests that copy and
 * starts it on the hero. Stepping the world then drives fade, rise and return. With a single copy,
 * a new show can interrupt one that is still running.
 */
#include "EffectsFixture.h"

#include "course/CameraManager.h"
#include "effects/UpgradeIndicatorPoolable.h"
#include "platform/camera/Camera.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Canvas.h"

namespace br::game::test {
namespace {

struct UpgradeIndicatorTest : EffectsFixture {
    PoolRecipe* recipe = nullptr;
    Pool* pool = nullptr;
    GameObject* hero = nullptr;

    void SetUp() override {
        EffectsFixture::SetUp();
        GameObject& root = assets.CreateObject("UpgradeIndicator");
        // This height becomes the indicator's offset above the hero.
        root.transform().localPosition = {0.0f, 2.5f, 0.0f};
        root.AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
        auto* indicator = root.AddComponent<UpgradeIndicatorPoolable>();
        for (int i = 0; i < 2; ++i) {
            GameObject& picture = assets.CreateObject(i == 0 ? "T1" : "T2", &root.transform());
            picture.SetActive(false);
            // The pictures rest at different heights, 0 and 0.5, so each has its own starting
            // point for the rise.
            picture.transform().localPosition = {0.0f, 0.5f * static_cast<float>(i), 0.0f};
            (i == 0 ? indicator->upgradeT1Rect : indicator->upgradeT2Rect) = picture.AddComponent<Image>();
        }
        recipe = &Recipe(root, 1, PoolType::Static);
        BuildPools();
        pool = manager->GetPool(recipe);
        hero = &world->CreateObject("Hero");
        hero->transform().SetPosition({3.0f, 0.0f, 4.0f});
    }
    UpgradeIndicatorPoolable& Show(bool isT2) {
        auto* indicator = manager->Request<UpgradeIndicatorPoolable>(recipe);
        indicator->DoIndicator(isT2, *hero);
        return *indicator;
    }
};

TEST_F(UpgradeIndicatorTest, HoldsOpaqueForASecondFadesOverTwoRisesOneUnitOverFourThenReturns) {
    UpgradeIndicatorPoolable& indicator = Show(false);
    Image& picture = *indicator.upgradeT1Rect;
    EXPECT_TRUE(picture.gameObject().activeInHierarchy());
    EXPECT_FALSE(indicator.upgradeT2Rect->gameObject().activeSelf());

    RunFor(0.9f);
    EXPECT_FLOAT_EQ(picture.alpha(), 1.0f);
    RunFor(1.1f); // 2 s
    // One second into the two-second fade, so the bounds are wide and do not fix the curve.
    EXPECT_GT(picture.alpha(), 0.05f);
    EXPECT_LT(picture.alpha(), 0.95f);
    RunFor(1.1f); // 3.1 s
    EXPECT_FLOAT_EQ(picture.alpha(), 0.0f);
    EXPECT_GT(picture.transform().localPosition.y, 0.5f);
    EXPECT_FALSE(indicator.insidePool) << "still rising";

    RunFor(0.95f); // 4.05 s
    EXPECT_TRUE(indicator.insidePool);
    EXPECT_FALSE(picture.gameObject().activeSelf());
    // The picture stays at the top of its rise, from 0 to 1, after it is hidden, so the next show
    // has to put it back first.
    EXPECT_NEAR(picture.transform().localPosition.y, 1.0f, 1e-4f);
    EXPECT_TRUE(pool->actives.empty());
}

TEST_F(UpgradeIndicatorTest, FloatsAtItsOwnHeightAboveTheHeroItFollowsTurnedTheWayTheCameraLooks) {
    GameObject& cam = world->CreateObject("Main Camera");
    cam.transform().SetPositionAndRotation({0, 10, -10}, math::Euler({40, 15, 0}));
    {
        World::BuildScope scope(*world);
        world->CreateObject("Cameras").AddComponent<CameraManager>()->mainCam = cam.AddComponent<Camera>();
    }
    Show(true);
    RunFor(0.1f);
    // Moving the hero during the show proves that the indicator follows: (-2, 1, 0) plus the
    // offset (0, 2.5, 0) is (-2, 3.5, 0).
    hero->transform().SetPosition({-2.0f, 1.0f, 0.0f});
    RunFor(0.1f);
    auto& indicator = *dynamic_cast<UpgradeIndicatorPoolable*>(pool->actives.front());
    EXPECT_EQ(indicator.offset, glm::vec3(0.0f, 2.5f, 0.0f)) << "its local position at its first frame";
    EXPECT_EQ(indicator.transform().position(), glm::vec3(-2.0f, 3.5f, 0.0f));
    // Despite its name the field refers to the camera's game object.
    EXPECT_EQ(indicator.camTransfom.get(), &cam);
    EXPECT_GT(std::abs(glm::dot(indicator.transform().rotation(), cam.transform().rotation())), 0.99999f)
        << "parallel to the screen";
    EXPECT_TRUE(indicator.upgradeT2Rect->gameObject().activeSelf());
}

TEST_F(UpgradeIndicatorTest, AReusedIndicatorRisesFromTheRestPositionAgainAndARecycledOneShowsInFull) {
    UpgradeIndicatorPoolable& first = Show(false);
    RunFor(4.2f);
    ASSERT_TRUE(first.insidePool);
    UpgradeIndicatorPoolable& second = Show(false);
    EXPECT_EQ(&second, &first);
    EXPECT_FLOAT_EQ(second.upgradeT1Rect->alpha(), 1.0f) << "opaque again at once";
    RunFor(2.0f);
    // Half-way in time, 1 - (1 - 0.5)^2 = 0.75. A rise that began where the first one ended would
    // be near 1.75, far outside the tolerance.
    EXPECT_NEAR(second.upgradeT1Rect->transform().localPosition.y, 0.0f + 1.0f * 0.75f, 0.1f)
        << "half-way through a rise from 0 (default ease-out quadratic: 3/4 of the way)";

    // The pool has one copy: a new show takes it mid-show, and the old show must not end it.
    UpgradeIndicatorPoolable& third = Show(true);
    EXPECT_EQ(&third, &first);
    EXPECT_FALSE(third.upgradeT1Rect->gameObject().activeSelf()) << "the old picture is hidden";
    // The second show began 4.5 s ago by now, past its four seconds, but the third is only 2.5 s
    // old. The next 1.6 s bring it to 4.1 s, when it may return.
    RunFor(2.5f);
    EXPECT_FALSE(third.insidePool) << "the old rise would have ended here";
    RunFor(1.6f);
    EXPECT_TRUE(third.insidePool);
}

} // namespace
} // namespace br::game::test
