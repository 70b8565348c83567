// The centaur's brain: which move a target draws (sweep, throw, stomp or the plain chase), the
// sweep that hurts each unit once, the stomp that hurts whoever is in reach as it lands, the aimed
// throw whose telegraph trails the target, and the glaive's way back into the hand. The moves'
// moments come through the relay the clips call; here the tests call it where a clip would.
#include "EnemiesFixture.h"

#include "../combat/ProjectileFixture.h" // Close

#include "combat/CombatEvents.h"
#include "combat/GlaivePoolable.h"
#include "combat/SkillshotPoolable.h"
#include "enemies/CentaurAnimationEvents.h"
#include "enemies/CentaurAnimator.h"
#include "enemies/CentaurBrain.h"
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace br::game::test {
namespace {

// The controller declares the parameters but has one state and no transitions, so no transition
// can use up a trigger. A trigger the brain sets therefore stays set, and the tests can still read
// it after the frame has run.
constexpr const char* kController = R"({
  "parameters": [ {"name": "Motion", "type": "float"}, {"name": "Run", "type": "float"},
                  {"name": "Sweep", "type": "trigger"}, {"name": "Stomp", "type": "trigger"},
                  {"name": "Throw", "type": "trigger"} ],
  "clips": { "Idle": {"length": 1, "loop": true} },
  "layers": [ {"name": "Base", "defaultState": "Idle", "states": [ {"name": "Idle", "clip": "Idle"} ]} ]
})";

// Plain pointers into one built centaur; the world owns the objects. They are good until the
// centaur is destroyed, and object() goes through the brain, so it must not be called after that.
struct TestCentaur {
    CentaurBrain* brain = nullptr;
    CentaurAnimationEvents* clip = nullptr; ///< the relay, called where a clip would
    Animator* animator = nullptr;
    GameObject* inHand = nullptr;
    GameObject* origin = nullptr;
    GameObject& object() const { return brain->gameObject(); }
    bool Triggered(const char* name) const { return animator->IsTriggerSet(Animator::StringToHash(name)); }
};

// Adds the two pools a throw draws on, the telegraph and the glaive, to the common enemy fixture,
// along with the sounds and the controller. Recipes, clips and controller are members because the
// centaur's components keep plain pointers to them.
struct CentaurTest : EnemiesFixture {
    PoolRecipe indicatorRecipe, glaiveRecipe;
    std::unique_ptr<AnimatorController> controller;
    std::unique_ptr<AudioClipAsset> sweepClip = MakeClip("Sweep"), stompClip = MakeClip("Stomp"),
                                    throwClip = MakeClip("Throw");

    // Both recipes join moreRecipes before the base SetUp runs, and the tests later look up the
    // pools by the addresses of these same recipe members. A recipe added after that call would
    // come too late for whatever the base sets up from the list.
    void SetUp() override {
        GameObject& mark = assets.CreateObject("Indicator");
        auto* indicator = mark.AddComponent<SkillshotPoolable>();
        indicator->innerCircle = &assets.CreateObject("Charge", &mark.transform());
        indicator->fullCircle = &assets.CreateObject("Full", &mark.transform());
        ProjectileFixture::Recipe(indicatorRecipe, mark);

        GameObject& blade = assets.CreateObject("Glaive");
        auto* glaive = blade.AddComponent<GlaivePoolable>();
        glaive->speed = 10.0f;
        glaive->returnDelay = 0.5f;
        glaive->damage = 0.5f;
        GameObject& reach = assets.CreateObject("Reach", &blade.transform());
        reach.AddComponent<SphereSensorPrimitive>()->size = 1.0f;
        glaive->attackSensor = reach.AddComponent<UnitSensor>();
        glaive->attackSensor->targetLayers = Mask(kHeroLayer);
        ProjectileFixture::Recipe(glaiveRecipe, blade);
        moreRecipes.insert(moreRecipes.end(), {&indicatorRecipe, &glaiveRecipe});
        EnemiesFixture::SetUp();

        AssetIssues issues;
        controller = ParseAnimatorController(nlohmann::json::parse(kController), issues);
        ASSERT_TRUE(issues.empty());
        Floor();
    }
    // The world goes first because the animators in it were given controller.get(). Left to the
    // destructors the order would be the reverse: members of this class are destroyed before those
    // of its base, where the world lives.
    void TearDown() override {
        world.reset();
        controller.reset();
    }

    /// A centaur at the origin facing +Z, built as its template would be. It senses nobody by
    /// itself: tests hand it its target.
    TestCentaur Centaur() {
        // The scope stays open until the function returns, so it covers the fields below as well
        // as the components. They are filled in after AddComponent, which means a component is
        // incomplete at the moment it is added.
        World::BuildScope scope(*world);
        TestCentaur c;
        GameObject& g = Object("Centaur", {0, 0, 0}, kEnemyLayer);
        g.AddComponent<SphereCollider>()->radius = 0.7f;
        g.AddComponent<NavMeshAgent>()->stoppingDistance = 0.0f;
        g.AddComponent<UnitMover>();
        c.brain = g.AddComponent<CentaurBrain>();
        g.AddComponent<CentaurAnimator>();
        g.AddComponent<UnitCore>()->maxHP = 50.0f;
        GameObject& model = Object("Model", {0, 0, 0}, kEnemyLayer, &g.transform());
        c.animator = model.AddComponent<Animator>();
        c.animator->SetController(controller.get());
        c.clip = model.AddComponent<CentaurAnimationEvents>();
        c.inHand = &Object("Glaive", {0.6f, 1.2f, 0.4f}, kEnemyLayer, &model.transform());
        c.origin = &Object("LaunchOrigin", {0.6f, 1.5f, 0.6f}, 0, &g.transform());

        CentaurBrain& b = *c.brain;
        // The ranges nest: approach 1, stomp 2, sweep 2.5, throw 9. The tests place heroes in the
        // gaps between them, for instance at 2.2 to be in sweeping but not stomping range, so
        // changing one of these numbers can move a case into another move.
        b.approachDistance = 1.0f;
        b.sweepDistance = 2.5f;
        b.stompDistance = 2.0f;
        b.glaiveThrowDistance = 9.0f;
        b.glaiveThrowDelay = 1.0f;
        b.sweepDamage = 2.0f;
        b.stompDamage = 3.0f;
        b.hitEffectRecipe = &hitRecipe;
        b.sweepHitSound = sweepClip.get();
        b.stompHitSound = stompClip.get();
        b.throwSound = throwClip.get();
        // The sweep's sphere sits 1.5 ahead with radius 1.5, covering 0 to 3 along +Z. The stomp's
        // sits 0.8 ahead with radius 1.6, covering -0.8 to 2.4, so it also takes in units beside
        // the centaur. Both sense the hero layer alone.
        b.sweepSensor = &SphereSensor("SweepReach", g.transform(), {0, 1, 1.5f}, 1.5f, Mask(kHeroLayer));
        b.stompSensor = &SphereSensor("StompReach", g.transform(), {0, 0, 0.8f}, 1.6f, Mask(kHeroLayer));
        b.sweepEffect = &Effect("SweepDust", g.transform());
        b.stompEffect = &Effect("StompDust", g.transform());
        b.glaiveTransform = c.inHand;
        b.launchOrigin = c.origin;
        b.skillshotIndicatorRecipe = &indicatorRecipe;
        b.glaiveRecipe = &glaiveRecipe;
        return c;
    }
    /// A hero `distance` away from the origin at `degrees` off +Z (positive toward +X).
    UnitCore& HeroAt(const std::string& name, float distance, float degrees, float hp = 100.0f) {
        // Sine goes to x and cosine to z because the angle is measured from +Z, the way the
        // centaur faces. A distance of 6 at 10 degrees gives about (1.04, 0, 5.91).
        const float a = glm::radians(degrees);
        UnitCore& u = Unit(name, {distance * std::sin(a), 0, distance * std::cos(a)}, kHeroLayer);
        // Maximum and current health are set together, so a hero starts at full health and a test
        // can read the damage as the difference from `hp`.
        u.maxHP = u.currentHP = hp;
        return u;
    }
    Pool& indicators() const { return *pools->GetPool(&indicatorRecipe); }
    Pool& glaives() const { return *pools->GetPool(&glaiveRecipe); }
};

// The angle is signed, so both sides are tried, and the bound itself is outside: 9.99 counts as in
// front, 10 does not.
TEST_F(CentaurTest, InFrontMeansStrictlyWithinTenDegreesEitherSide) {
    const std::pair<float, bool> cases[] = {{0.0f, true},    {9.99f, true},   {-9.99f, true}, {10.0f, false},
                                            {-10.0f, false}, {10.01f, false}, {180.0f, false}};
    for (auto [angle, front] : cases) EXPECT_EQ(CentaurBrain::InFront(angle), front) << angle;
}

TEST_F(CentaurTest, TheTargetsPlaceAndTheGlaiveInHandChooseTheMove) {
    enum class Move { Sweep, Aim, Stomp, Chase };
    struct Case {
        const char* what;
        bool glaive;
        float distance, degrees;
        Move move;
    };
    // The rows sit just either side of a limit. With the glaive in hand, 9.5 degrees sweeps and
    // 10.5 chases; without it, 1.5 units stomps and 2.2 chases. Being near is not enough for a
    // strike, since a target off to the side is chased until the centaur has turned to it.
    const Case cases[] = {
        {"close, in front", true, 2.0f, 0.0f, Move::Sweep},
        {"close, just inside the front", true, 2.0f, 9.5f, Move::Sweep},
        {"close, just outside the front", true, 2.0f, 10.5f, Move::Chase},
        {"close, just outside on the left", true, 2.0f, -10.5f, Move::Chase},
        {"close, beside, glaive in hand", true, 1.5f, 30.0f, Move::Chase},
        {"in throwing range", true, 6.0f, 0.0f, Move::Aim},
        {"in throwing range, off to the side", true, 6.0f, 15.0f, Move::Chase},
        {"beyond throwing range", true, 10.0f, 0.0f, Move::Chase},
        {"glaive away, within stomping range", false, 1.5f, 0.0f, Move::Stomp},
        {"glaive away, within sweeping but not stomping range", false, 2.2f, 0.0f, Move::Chase},
        {"glaive away, close beside", false, 1.5f, 20.0f, Move::Chase},
        {"glaive away, in throwing range", false, 6.0f, 0.0f, Move::Chase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCentaur centaur = Centaur();
        UnitCore& hero = HeroAt("Hero", c.distance, c.degrees);
        // The centaur gets its first frame before the case sets the glaive and the target, so the
        // choice under test is made in the second frame by a brain that is already running.
        Frames(1);
        centaur.brain->hasGlaive = c.glaive;
        centaur.brain->SetTarget(&hero);
        UnitMover* legs = centaur.object().GetComponent<UnitMover>();
        legs->rotationSpeed = 0.0f; // the facing stays where the case puts the target
        // Set by hand so that there is something to clear: the check further down expects a sweep
        // or a stomp to leave the look target null.
        legs->lookTarget = &hero.gameObject();
        Frames(1);
        const CentaurBrain& b = *centaur.brain;
        EXPECT_EQ(centaur.Triggered("Sweep"), c.move == Move::Sweep);
        EXPECT_EQ(centaur.Triggered("Stomp"), c.move == Move::Stomp);
        EXPECT_EQ(b.attacking, c.move == Move::Sweep || c.move == Move::Stomp);
        EXPECT_EQ(b.preparingSkillshot, c.move == Move::Aim);
        EXPECT_EQ(indicators().actives.size(), c.move == Move::Aim ? 1u : 0u);
        // Sensing is blocked in the three moves that stand still, so the target cannot be swapped
        // halfway through a strike or an aim. A chase leaves it open.
        EXPECT_EQ(b.sensingBlocked(), c.move != Move::Chase);
        NavMeshAgent* agent = centaur.object().GetComponent<NavMeshAgent>();
        if (c.move == Move::Chase) {
            ExpectHeadingTo(*agent, hero.transform().position());
        } else {
            EXPECT_FALSE(agent->hasDestination()) << "it stands to strike or aim";
        }
        if (c.move == Move::Sweep || c.move == Move::Stomp) {
            EXPECT_EQ(centaur.object().GetComponent<UnitMover>()->lookTarget.get(), nullptr) << "it stops turning";
        }
        // Centaur and hero both go before the next case, which would otherwise start with two of
        // each. The frame that follows lets the removal take effect, and the check after it is an
        // ASSERT because a leftover telegraph would spoil the counts of the later cases.
        world->Destroy(centaur.object());
        world->Destroy(hero.gameObject());
        Frames(1);
        ASSERT_EQ(indicators().actives.size(), 0u) << "a centaur destroyed while aiming gives its telegraph back";
    }
}

TEST_F(CentaurTest, ASweepHurtsEachUnitOnceWhileItRunsAndTheRecoverLetsTheCentaurChooseAgain) {
    TestCentaur c = Centaur();
    // The first hero stands within the sweep's reach from the start, while the other two wait at
    // 6, well beyond the 3 units it covers. That gives one unit that could be hit again in each
    // frame and two that enter midway.
    UnitCore& first = HeroAt("First", 1.5f, 0.0f);
    UnitCore& late = HeroAt("Late", 6.0f, 0.0f);
    UnitCore& weak = HeroAt("Weak", 6.0f, 10.0f, 1.0f);
    Frames(1);
    c.brain->SetTarget(&first);
    Frames(1);
    ASSERT_TRUE(c.Triggered("Sweep"));
    std::vector<std::string> hurt;
    for (UnitCore* u : {&first, &late, &weak})
        u->DamageEvent.Subscribe([&hurt](UnitCore& unit, float amount) {
            // The weak hero has 1 health, yet its event must also report the full 2: the amount is
            // the damage dealt, not the health that was left.
            EXPECT_FLOAT_EQ(amount, 2.0f);
            hurt.push_back(unit.gameObject().name);
        });

    c.clip->OnSweepBegin();
    EXPECT_TRUE(c.brain->sweepEffect->isPlaying());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Sweep"});
    Frames(5);
    late.transform().SetPosition({0.3f, 0, 1.8f}); // these two step into the swing
    weak.transform().SetPosition({-0.3f, 0, 1.8f});
    // The heroes were moved by hand, so their colliders have to be brought in line before the
    // sweep's sensor can find them at the new places.
    physics->SyncTransforms();
    Frames(5);
    c.clip->OnSweepEnd();
    EXPECT_FALSE(c.brain->sweepRoutine.running());
    // The first entry has to be the hero who stood there from the beginning. The other two may be
    // hit in the same frame in either order, so they are sorted before the comparison.
    std::sort(hurt.begin() + 1, hurt.end());
    const std::vector<std::string> once = {"First", "Late", "Weak"};
    EXPECT_EQ(hurt, once) << "the weak one died of its hit; the others were hurt once each";
    EXPECT_EQ(hitPool().actives.size(), 3u);
    Frames(3);
    EXPECT_EQ(hurt, once) << "nothing after the sweep ends";

    // The end of the swing and the end of the attack are separate moments. OnSweepEnd stops the
    // hurting, but the centaur stays blocked, however many frames pass, until the clip calls
    // OnSweepRecover.
    EXPECT_TRUE(c.brain->attacking);
    Frames(2);
    EXPECT_TRUE(c.brain->sensingBlocked()) << "it waits for the recover";
    EXPECT_EQ(c.object().GetComponent<UnitMover>()->lookTarget.get(), nullptr);
    c.clip->OnSweepRecover();
    EXPECT_FALSE(c.brain->attacking);
    EXPECT_FALSE(c.brain->sensingBlocked());
    EXPECT_EQ(c.object().GetComponent<UnitMover>()->lookTarget.get(), &first.gameObject()) << "it faces its target again";
}

TEST_F(CentaurTest, AStompHurtsWhoeverIsInReachAtTheMomentItLands) {
    TestCentaur c = Centaur();
    UnitCore& near = HeroAt("Near", 1.2f, 0.0f);
    UnitCore& beside = HeroAt("Beside", 1.0f, 60.0f);
    UnitCore& far = HeroAt("Far", 4.0f, 0.0f);
    Frames(1);
    // With the glaive in hand a target 1.2 ahead would draw a sweep; taking it away is what makes
    // the centaur stomp.
    c.brain->hasGlaive = false;
    c.brain->SetTarget(&near);
    Frames(1);
    ASSERT_TRUE(c.Triggered("Stomp"));
    c.clip->OnStomp();
    EXPECT_FLOAT_EQ(near.currentHP, 97.0f);
    // This hero is 60 degrees off the front at about (0.87, 0, 0.5), some 0.92 from the stomp
    // sphere's centre and so inside its radius of 1.6. The front decides whether to stomp, not
    // whom the stomp hurts.
    EXPECT_FLOAT_EQ(beside.currentHP, 97.0f) << "the stomp's reach is round, not the front";
    EXPECT_FLOAT_EQ(far.currentHP, 100.0f);
    EXPECT_EQ(hitPool().actives.size(), 2u);
    EXPECT_TRUE(Close(hitPool().actives.front()->transform().position(), near.transform().position() + glm::vec3(0, 1, 0)));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Stomp"});
    EXPECT_TRUE(c.brain->stompEffect->isPlaying());
    Frames(5);
    EXPECT_FLOAT_EQ(near.currentHP, 97.0f) << "one check, at the landing";
    c.clip->OnStompRecover();
    EXPECT_FALSE(c.brain->attacking);
    EXPECT_FALSE(c.brain->sensingBlocked());
}

TEST_F(CentaurTest, TheThrowTrailsTheTargetThenReleasesTheGlaiveAtTheTelegraphAndTakesItBackOnItsReturn) {
    TestCentaur c = Centaur();
    // A thousand health keeps the hero alive through the cuts of the glaive, so the last check can
    // still read what it lost.
    UnitCore& hero = HeroAt("Hero", 6.0f, 0.0f, 1000.0f);
    std::vector<glm::vec3> released;
    int caught = 0;
    world->service<CombatEvents>()->SkillshotReleased.Subscribe([&](GameObject& owner, const glm::vec3& point) {
        EXPECT_EQ(&owner, &c.object());
        released.push_back(point);
    });
    world->service<CombatEvents>()->GlaiveCaught.Subscribe([&](GameObject& owner) {
        EXPECT_EQ(&owner, &c.object());
        // The brain must have taken the glaive back before the event goes out, so a listener
        // already sees the centaur armed.
        EXPECT_TRUE(c.brain->hasGlaive);
        ++caught;
    });
    // A sixteenth of a second is exact in binary, so the sixteen steps of a one-second aim add up
    // to exactly 1 and the frame in which the telegraph fills does not depend on rounding.
    const float dt = 0.0625f; // sixteen frames of aiming
    Frames(1, dt);
    c.brain->SetTarget(&hero);
    Frames(1, dt); // the aim starts, and takes its first step at once
    ASSERT_TRUE(c.brain->preparingSkillshot);
    ASSERT_EQ(indicators().actives.size(), 1u);
    auto* mark = static_cast<SkillshotPoolable*>(indicators().actives.front());
    EXPECT_TRUE(Close(mark->transform().position(), {0, 0.05f, 6}));
    EXPECT_FLOAT_EQ(mark->innerCircle->transform().localScale.x, 0.0625f);

    // The hero steps aside: the telegraph covers dt × 5 of the gap each frame.
    hero.transform().SetPosition({2, 0, 6});
    Frames(1, dt);
    // The gap is 2 and a step covers 0.0625 × 5 = 0.3125 of it, which is 0.625. The next step
    // takes the same share of the remaining 1.375, about 0.43, so the telegraph slows as it closes
    // in.
    EXPECT_TRUE(Close(mark->transform().position(), {0.625f, 0.05f, 6}));
    Frames(1, dt);
    EXPECT_TRUE(Close(mark->transform().position(), {0.625f + 1.375f * 0.3125f, 0.05f, 6}));
    EXPECT_FLOAT_EQ(mark->innerCircle->transform().localScale.x, 0.1875f);

    // Three aiming frames have run already, so thirteen more make sixteen. The inner circle is
    // then at full size but the trigger is not yet set; that takes one more frame.
    Frames(13, dt); // the sixteenth frame: full
    EXPECT_FLOAT_EQ(mark->innerCircle->transform().localScale.x, 1.0f);
    EXPECT_FALSE(c.Triggered("Throw"));
    const glm::vec3 last = mark->transform().position();
    Frames(1, dt);
    ASSERT_TRUE(c.Triggered("Throw")) << "in the frame after the telegraph is full";
    EXPECT_TRUE(mark->insidePool) << "the telegraph goes back as the aim ends";
    // The throw's aim point is fixed here, one unit above the telegraph's last place, and OnThrow
    // later releases at this stored point rather than at wherever the hero is by then.
    EXPECT_TRUE(Close(c.brain->glaiveShootPosition, last + glm::vec3(0, 1, 0)));
    EXPECT_TRUE(c.brain->preparingSkillshot) << "it waits for the clip to release";
    EXPECT_TRUE(released.empty());

    c.clip->OnThrow();
    EXPECT_FALSE(c.brain->hasGlaive);
    EXPECT_FALSE(c.inHand->activeSelf());
    EXPECT_FALSE(c.brain->preparingSkillshot);
    EXPECT_FALSE(c.brain->sensingBlocked());
    EXPECT_EQ(c.brain->target(), nullptr) << "picked again at the next search";
    ASSERT_EQ(released.size(), 1u);
    EXPECT_TRUE(Close(released[0], c.brain->glaiveShootPosition));
    ASSERT_EQ(glaives().actives.size(), 1u);
    GlaivePoolable* glaive = c.brain->lastGlaive.get();
    ASSERT_NE(glaive, nullptr);
    EXPECT_TRUE(glaive->flying());
    EXPECT_EQ(Sounds().back(), "Throw");

    // While the glaive is away a target in throwing range draws no second throw.
    c.brain->SetTarget(&hero);
    Frames(3, dt);
    EXPECT_FALSE(c.brain->preparingSkillshot);
    EXPECT_EQ(indicators().actives.size(), 0u);

    while (glaive->flying() && world->time().time < 10.0) world->Step(dt);
    // The loop above also gives up at ten seconds of game time, so a glaive that never came back
    // fails here instead of hanging the test.
    EXPECT_TRUE(glaive->insidePool);
    EXPECT_EQ(caught, 1);
    EXPECT_TRUE(c.brain->hasGlaive);
    EXPECT_TRUE(c.inHand->activeSelf());
    EXPECT_EQ(c.brain->lastGlaive.get(), nullptr);
    // Fifteen steps of trailing leave 2 × 0.6875^15 of the gap, less than 0.01, so a glaive sent
    // to the telegraph passes through the hero even though it was not aimed at the hero itself.
    EXPECT_LT(hero.currentHP, 1000.0f) << "the glaive cut the hero at the telegraph";
}

TEST_F(CentaurTest, ATargetLostWhileAimingAbandonsTheThrow) {
    TestCentaur c = Centaur();
    UnitCore& hero = HeroAt("Hero", 6.0f, 0.0f);
    Frames(1);
    c.brain->SetTarget(&hero);
    // Ten frames are enough to be well into the aim but short of its one second, so the target
    // disappears while the telegraph is still growing.
    Frames(10);
    ASSERT_TRUE(c.brain->preparingSkillshot);
    world->Destroy(hero.gameObject());
    Frames(2);
    EXPECT_FALSE(c.Triggered("Throw"));
    EXPECT_EQ(indicators().actives.size(), 0u);
    EXPECT_FALSE(c.brain->preparingSkillshot);
    EXPECT_FALSE(c.brain->sensingBlocked());
    EXPECT_TRUE(c.brain->hasGlaive);
    EXPECT_TRUE(c.brain->isChasing()) << "it goes on toward where it last saw the target";
}

TEST_F(CentaurTest, ACentaurDestroyedWithItsGlaiveInFlightLeavesTheGlaiveToPoolItself) {
    TestCentaur c = Centaur();
    UnitCore& hero = HeroAt("Hero", 6.0f, 0.0f, 1000.0f);
    Frames(1);
    c.brain->SetTarget(&hero);
    // Seventy frames carry the aim past its one second, so the trigger is set and the glaive can
    // be released by hand.
    Frames(70);
    ASSERT_TRUE(c.Triggered("Throw"));
    c.clip->OnThrow();
    GlaivePoolable* glaive = c.brain->lastGlaive.get();
    ASSERT_NE(glaive, nullptr);
    // The owner goes before the glaive has had a frame of flight. The glaive pointer stays usable
    // afterwards because the object belongs to its pool, not to the centaur.
    world->Destroy(c.object());
    Frames(90);
    EXPECT_TRUE(glaive->insidePool) << "out, its rest, and straight back to the pool";
}

TEST_F(CentaurTest, RunFollowsWhetherTheBrainHasAUnit) {
    TestCentaur c = Centaur();
    UnitCore& hero = HeroAt("Hero", 6.0f, 0.0f);
    Frames(1);
    // The event is raised directly, with no target set and no sensing involved, so what is tested
    // is the link from the brain's event to the animator's Run: 1 for a unit, 0 for null.
    c.brain->UnitSensedEvent.Raise(&hero);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Run"), 1.0f);
    c.brain->UnitSensedEvent.Raise(nullptr);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Run"), 0.0f);
}

} // namespace
} // namespace br::game::test
