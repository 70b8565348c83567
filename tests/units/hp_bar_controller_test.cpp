/*
 * Damages and heals a unit through its own methods and checks what its HP bar displays: when the
 * bar is visible, how full the health and shield fills are, and how the hit and heal numbers pop,
 * fade and hide. Most tests call Build() to lay out a unit with a bar below it, then step frames
 * so that the tweens behind the numbers advance. The unit and bar pointers refer to objects in the
 * current world, so a test that replaces the world has to build again before using them. The last
 * test swaps the hand-made layout for the template in the content folder.
 */
#include "PresentationFixture.h"

#include "app/catalogue/Catalogue.h"
#include "course/CameraManager.h"
#include "platform/content/ContentLibrary.h"
#include "platform/camera/Camera.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Canvas.h"
#include "units/HPBarController.h"

#include <cmath>
#include <string>

namespace br::game::test {
namespace {

// Both starts are away from the origin, so a label that was reset to zero instead of to its
// authored place would fail the position checks.
constexpr glm::vec3 kHitStart{0.0f, 0.4f, 0.0f};
constexpr glm::vec3 kHealStart{0.3f, -0.2f, 0.0f};

struct HPBarTest : PresentationFixture {
    UnitCore* unit = nullptr;
    HPBarController* bar = nullptr;

    /// The bar's layout as the unit templates author it: the controller on a world-space canvas
    /// above the unit, the fills below "Bar", the two labels beside it.
    void Build(float maxHP = 10.0f, float maxShield = 0.0f, float shield = 0.0f) {
        // The scope covers the whole layout because the controller is added before its images and
        // labels exist. Tests look at the hidden labels right after Build() with no frame in
        // between, so the controller is set up when the scope closes and needs every reference
        // assigned by then.
        World::BuildScope scope(*world);
        unit = &Unit(maxHP, maxShield, shield);
        GameObject& root = world->CreateObject("HPBar", &unit->transform());
        root.transform().localPosition = {0.0f, 2.0f, 0.0f};
        root.AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
        root.AddComponent<RectTransform>();
        bar = root.AddComponent<HPBarController>();
        GameObject& canvas = world->CreateObject("Bar", &root.transform());
        bar->hpBarCanvas = &canvas;
        bar->fillImage = world->CreateObject("Fill", &canvas.transform()).AddComponent<Image>();
        bar->shieldImage = world->CreateObject("Shield", &canvas.transform()).AddComponent<Image>();
        // The labels hang from the root and not from "Bar", so hiding the bar leaves a number that
        // is still popping on screen.
        GameObject& hit = world->CreateObject("Hit", &root.transform());
        hit.AddComponent<RectTransform>();
        hit.transform().localPosition = kHitStart;
        bar->hitMarker = hit.AddComponent<Text>();
        GameObject& heal = world->CreateObject("Heal", &root.transform());
        heal.AddComponent<RectTransform>();
        heal.transform().localPosition = kHealStart;
        heal.transform().localRotation = math::Euler({0.0f, 0.0f, 12.0f});
        bar->healMarker = heal.AddComponent<Text>();
    }
    // Asks about the "Bar" object alone; the root that carries the controller and the labels is
    // separate from it.
    bool BarShown() const { return bar->hpBarCanvas->activeSelf(); }
    Text& hit() const { return *bar->hitMarker; }
    Text& heal() const { return *bar->healMarker; }
};

TEST_F(HPBarTest, FindsItsUnitUpTheHierarchyAndHidesBothLabelsOnCreation) {
    Build();
    EXPECT_EQ(bar->coreUnit.get(), unit);
    EXPECT_FALSE(hit().gameObject().activeSelf());
    EXPECT_FALSE(heal().gameObject().activeSelf());
    EXPECT_EQ(bar->hitMarkerRect.get(), hit().gameObject().GetComponent<RectTransform>());
    EXPECT_EQ(bar->healMarkerRect.get(), heal().gameObject().GetComponent<RectTransform>());
    // The controller remembers the authored place because each hit moves the label, and later
    // jumps are measured from here.
    EXPECT_EQ(bar->hitMarkerStartPos, kHitStart);
}

TEST_F(HPBarTest, HidesAtFullHealthWithoutShieldShowsAfterAHitAndHidesAgainOnceHealedToFull) {
    Build(10.0f);
    Frames(1);
    EXPECT_FALSE(BarShown()) << "an untouched unit shows no bar";

    // 0.01 off 10 leaves 9.99, a fill of 0.999.
    unit->Damage(0.01f);
    EXPECT_TRUE(BarShown()) << "a hit of any size shows it";
    EXPECT_NEAR(bar->fillImage->fillAmount(), 0.999f, 1e-6f);
    EXPECT_FLOAT_EQ(bar->shieldImage->fillAmount(), 0.0f);

    // The losses add up to 4.01, so 5.99 of 10 remains and the fill is 0.599.
    unit->Damage(4.0f);
    EXPECT_NEAR(bar->fillImage->fillAmount(), 0.599f, 1e-6f);
    unit->Heal(1.0f);
    EXPECT_TRUE(BarShown());
    // Health is at 6.99 here, so this heal overshoots the maximum; the fill must still read
    // exactly 1.
    unit->Heal(10.0f);
    EXPECT_FALSE(BarShown()) << "back to full";
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount(), 1.0f);

    // Two hits of 0.1 and a heal of 0.2 leave 9.999999 in floats: within rounding of full.
    unit->Damage(0.1f);
    unit->Damage(0.1f);
    unit->Heal(0.2f);
    // Makes sure rounding really left health below the maximum. Without it the next check could
    // pass on an exact 10 and prove nothing about the tolerance.
    ASSERT_LT(unit->currentHP, 10.0f);
    EXPECT_FALSE(BarShown()) << "healed back to full but for rounding, at " << unit->currentHP;
}

TEST_F(HPBarTest, ShieldFillKeepsTheBarVisibleUntilItBreaks) {
    struct Case {
        const char* what;
        float maxShield, shield;
        bool shown;
        float shieldFill;
    };
    // The fill is shield over maxShield, 2 / 4 = 0.5 in the first case. A negative shield must
    // give 0 and not a negative fill, and a maxShield of 0 must give 0 and not a division by zero.
    const Case cases[] = {
        {"a positive shield at full health", 4.0f, 2.0f, true, 0.5f},
        {"a broken, negative shield", 4.0f, -1.0f, false, 0.0f},
        {"a shield on a unit whose maxShield is 0", 0.0f, 3.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        // Assigning a new world destroys the previous case's unit and bar, so Build() has to run
        // again before either pointer is used.
        world = std::make_unique<World>();
        SetUp();
        Build(10.0f, c.maxShield, c.shield);
        Frames(1);
        EXPECT_EQ(BarShown(), c.shown) << c.what;
        EXPECT_FLOAT_EQ(bar->shieldImage->fillAmount(), c.shieldFill) << c.what;
        EXPECT_FLOAT_EQ(bar->fillImage->fillAmount(), 1.0f) << c.what;
    }

    // The hit that breaks a shield at full health leaves the bar shown only if health took some.
    world = std::make_unique<World>();
    SetUp();
    Build(10.0f, 4.0f, 1.0f);
    Frames(1);
    // The shield of 1 absorbs the whole hit and ends at 0, which leaves nothing for the bar to
    // show.
    unit->Damage(1.0f);
    EXPECT_FALSE(BarShown()) << "shield exactly used up, health untouched";
    // A plain assignment raises no damage or heal event, so the bar has to be told to refresh. The
    // shield is then 4 of 4, a fill of 1.
    unit->currentShield = 4.0f;
    bar->UpdateHPBar(); // as the shield power-up does after assigning a shield
    EXPECT_TRUE(BarShown());
    EXPECT_FLOAT_EQ(bar->shieldImage->fillAmount(), 1.0f);
}

TEST_F(HPBarTest, NumbersReadTenTimesTheAmountWithoutFixedDecimals) {
    struct Case {
        float amount;
        const char* hit;
        const char* heal;
    };
    // Whole results carry no decimals (2.5 reads 25), while others keep theirs (0.33 reads 3.3,
    // 1.25 reads 12.5).
    const Case cases[] = {
        {0.5f, "-5", "+5"}, {2.0f, "-20", "+20"}, {2.5f, "-25", "+25"},
        {0.33f, "-3.3", "+3.3"}, {1.25f, "-12.5", "+12.5"}, {12.0f, "-120", "+120"},
    };
    // The largest hit is 12, which would kill a unit with the default 10 health partway through
    // the table.
    Build(1000.0f);
    Frames(1);
    for (const Case& c : cases) {
        unit->Damage(c.amount);
        EXPECT_EQ(hit().text, c.hit) << c.amount;
        unit->Heal(c.amount);
        EXPECT_EQ(heal().text, c.heal) << c.amount;
    }
}

TEST_F(HPBarTest, HitNumberPopsInShrinksFadesOutAndHidesAfterHalfASecond) {
    Build();
    Frames(1);
    // The starting look, transparent and a quarter too large, is applied inside the Damage call;
    // no frame has run when it is checked.
    unit->Damage(1.0f);
    Transform& t = hit().transform();
    EXPECT_TRUE(hit().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(hit().alpha(), 0.0f);
    EXPECT_FLOAT_EQ(t.localScale.x, 1.25f);

    Frames(1); // 1/60 s into the 0.05 s fade-in
    EXPECT_GT(hit().alpha(), 0.0f);
    EXPECT_LT(hit().alpha(), 1.0f);
    // The counts add up from the hit: 1, 4, 16, 28 and 31 frames of 1/60 s. Each check falls
    // inside a phase of the pop and not on its edge, so one frame of rounding does not decide the
    // result.
    Frames(3); // 0.067 s
    EXPECT_FLOAT_EQ(hit().alpha(), 1.0f);
    EXPECT_GT(t.localScale.x, 1.0f);
    EXPECT_LT(t.localScale.x, 1.25f);
    Frames(12); // 0.267 s: shrunk, fading out
    EXPECT_FLOAT_EQ(t.localScale.x, 1.0f);
    EXPECT_LT(hit().alpha(), 1.0f);
    EXPECT_GT(hit().alpha(), 0.5f);
    Frames(12); // 0.467 s
    EXPECT_GT(hit().alpha(), 0.0f);
    EXPECT_TRUE(hit().gameObject().activeSelf());
    Frames(3); // 0.517 s
    EXPECT_FLOAT_EQ(hit().alpha(), 0.0f);
    EXPECT_FALSE(hit().gameObject().activeSelf()) << "hidden when the pop completes";

    // Built once and replayed: a second hit plays the same pop, from the start, and hides again.
    unit->Damage(1.0f);
    EXPECT_TRUE(hit().gameObject().activeSelf());
    // 10 frames are 0.167 s, after the fade-in and before the fade-out, so the number is fully
    // opaque when the next hit interrupts it.
    Frames(10);
    EXPECT_FLOAT_EQ(hit().alpha(), 1.0f);
    unit->Damage(1.0f); // mid-pop: starts over
    EXPECT_FLOAT_EQ(hit().alpha(), 0.0f);
    EXPECT_FLOAT_EQ(t.localScale.x, 1.25f);
    RunFor(0.55f);
    EXPECT_FALSE(hit().gameObject().activeSelf());
}

TEST_F(HPBarTest, AHitBeforeTheFirstFrameStillPopsAndHides) {
    Build();
    unit->Damage(1.0f); // the unit has not had its first frame yet
    EXPECT_EQ(hit().text, "-10");
    EXPECT_TRUE(hit().gameObject().activeSelf());
    Frames(1);
    // One sequence belongs to the hit number and one to the heal number. A count of 4 would mean
    // that the early hit and the first frame had each built a pair.
    EXPECT_EQ(world->service<TweenManager>()->stats().liveSequences, 2u) << "still built once";
    RunFor(0.55f);
    EXPECT_FALSE(hit().gameObject().activeSelf());
}

TEST_F(HPBarTest, HitNumberJumpsOnlyUpwardsWithinAUnitAndTiltsUpToThirtyDegrees) {
    // 200 hits of 1 leave 800 health, so the unit survives the whole loop.
    Build(1000.0f);
    Frames(1);
    bool sawLeft = false, sawRight = false, sawTilt = false;
    for (int i = 0; i < 200; ++i) {
        unit->Damage(1.0f);
        // The offset is taken from the authored start on every hit. If jumps were added to the
        // label's last position, they would drift past the limit of 1 over the loop.
        const glm::vec3 offset = hit().transform().localPosition - kHitStart;
        ASSERT_GE(offset.y, 0.0f);
        ASSERT_LE(glm::length(offset), 1.0f + 1e-5f);
        ASSERT_EQ(offset.z, 0.0f);
        // The flags only collect evidence of spread across all hits, while the limits are asserted
        // on each one.
        sawLeft |= offset.x < -0.3f;
        sawRight |= offset.x > 0.3f;
        const glm::vec3 euler = math::ToEuler(hit().transform().localRotation);
        ASSERT_NEAR(euler.x, 0.0f, 1e-3f);
        ASSERT_NEAR(euler.y, 0.0f, 1e-3f);
        ASSERT_LE(std::abs(euler.z), 30.0f + 1e-3f);
        sawTilt |= std::abs(euler.z) > 10.0f;
    }
    EXPECT_TRUE(sawLeft && sawRight && sawTilt) << "positions and tilts are drawn, not fixed";
}

TEST_F(HPBarTest, HealNumberPopsWhereItWasAuthoredEvenWhenTheHealHidesTheBar) {
    Build();
    Frames(1);
    unit->Damage(1.0f);
    // 40 frames are 0.667 s, long enough for the hit number to finish, so what follows concerns
    // the heal number alone.
    Frames(40);
    // Only 1 health is missing, so this fills the unit and hides the bar. The label still reads
    // +20: it shows the amount asked for, not the amount restored.
    unit->Heal(2.0f);
    EXPECT_FALSE(BarShown());
    EXPECT_TRUE(heal().gameObject().activeInHierarchy());
    EXPECT_EQ(heal().text, "+20");
    // Unlike the hit number, this one neither jumps nor tilts, so its authored 12 degrees survive
    // the pop.
    EXPECT_EQ(heal().transform().localPosition, kHealStart);
    EXPECT_NEAR(math::ToEuler(heal().transform().localRotation).z, 12.0f, 1e-3f);
    Frames(4);
    EXPECT_FLOAT_EQ(heal().alpha(), 1.0f);
    RunFor(0.5f);
    EXPECT_FALSE(heal().gameObject().activeSelf());
}

TEST_F(HPBarTest, DeathStopsBothPopsForGoodAndNothingOutlivesTheUnit) {
    Build();
    Frames(1);
    auto& tweens = *world->service<TweenManager>();
    EXPECT_EQ(tweens.stats().liveSequences, 2u);
    unit->Damage(3.0f);
    Frames(3);
    // 7 health is left, so this kills the unit while the first hit number is still popping. Both
    // handles must be inactive as soon as the call returns; the manager's counts are checked one
    // frame later.
    unit->Damage(20.0f);
    EXPECT_FALSE(bar->hitMarkerTween.IsActive());
    EXPECT_FALSE(bar->healMarkerTween.IsActive());
    Frames(1);
    EXPECT_EQ(tweens.stats().liveSequences, 0u);
    EXPECT_EQ(tweens.stats().liveTweens, 0u);

    // A bar that goes without its unit dying (the scene ends) takes its pops with it too.
    Build();
    Frames(1);
    EXPECT_EQ(tweens.stats().liveSequences, 2u);
    // No death is raised on this path, so the sequences have to be released by the bar's own
    // destruction.
    world->Destroy(unit->gameObject());
    Frames(1);
    EXPECT_EQ(tweens.stats().liveSequences, 0u);
}

TEST_F(HPBarTest, TurnsTheWayTheMainCameraLooks) {
    GameObject& cam = world->CreateObject("Main Camera");
    cam.transform().SetPositionAndRotation({0, 10, -10}, math::Euler({40, 15, 0}));
    {
        // The scope lets mainCam be assigned before the camera manager is set up.
        World::BuildScope scope(*world);
        world->CreateObject("Cameras").AddComponent<CameraManager>()->mainCam = cam.AddComponent<Camera>();
    }
    Build();
    // The bar is a child of the unit, so without its own turning it would inherit these 120
    // degrees and miss the camera's rotation.
    unit->transform().SetRotation(math::Euler({0, 120, 0}));
    Frames(1);
    // A quaternion and its negation are the same rotation, hence the absolute value: 1 means equal
    // and -1 does too.
    EXPECT_GT(std::abs(glm::dot(bar->transform().rotation(), cam.transform().rotation())), 0.99999f);
    cam.transform().SetRotation(math::Euler({30, -50, 0}));
    Frames(1);
    EXPECT_GT(std::abs(glm::dot(bar->transform().rotation(), cam.transform().rotation())), 0.99999f);
}

TEST_F(HPBarTest, ShippedBarTemplateShowsHitsAndHealsOfTheUnitItIsPlacedOn) {
    app::RegisterEverything();
    auto lib = ContentLibrary::Load(BR_CONTENT_DIR);
    // Errors in other content files are ignored here; this test answers for the bar's template
    // alone.
    for (const ContentError& e : lib->errors()) EXPECT_NE(e.file, "templates/units/HPBar.json") << e.ToString();
    const GameObject* shipped = lib->FindTemplate("units/HPBar");
    ASSERT_NE(shipped, nullptr);
    {
        World::BuildScope scope(*world);
        unit = &Unit(10.0f);
        bar = world->Instantiate(*shipped, &unit->transform()).GetComponent<HPBarController>();
    }
    ASSERT_NE(bar, nullptr);
    // The template has to bring all five references with it, since nothing here assigns them by
    // hand.
    ASSERT_TRUE(bar->fillImage && bar->shieldImage && bar->hpBarCanvas && bar->hitMarker && bar->healMarker);
    EXPECT_EQ(bar->coreUnit.get(), unit);
    Frames(1);
    EXPECT_FALSE(BarShown());
    // 9.5 of 10 is left, a fill of 0.95.
    unit->Damage(0.5f);
    EXPECT_TRUE(BarShown());
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount(), 0.95f);
    EXPECT_EQ(hit().text, "-5");
    EXPECT_TRUE(hit().gameObject().activeInHierarchy());
    unit->Heal(2.0f);
    EXPECT_EQ(heal().text, "+20");
    EXPECT_FALSE(BarShown());
    RunFor(0.6f);
    EXPECT_FALSE(hit().gameObject().activeSelf());
    EXPECT_FALSE(heal().gameObject().activeSelf());
    world.reset(); // before the library that holds the template
}

} // namespace
} // namespace br::game::test
