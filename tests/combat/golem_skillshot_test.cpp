// The golem's telegraphed throw: an indicator that trails its target for one cooldown while its
// disc grows, then a boulder lobbed at the indicator's point, which the indicator marks until it
// lands. Broken off when the target goes; nothing left behind when the golem goes first.
#include "ProjectileFixture.h"

#include "combat/CombatEvents.h"
#include "combat/GolemSkillshot.h"
#include "combat/SkillshotPoolable.h"

namespace br::game::test {
namespace {

// Steps a scene by hand and reads the state of the throw between frames from two pools: the active
// indicators show the charge, the active boulders the flight. A test builds a golem and a hero,
// calls StartSkillshot and counts frames from there; with a cooldown of 2, the eighth
// quarter-second frame after the start releases. The attack log, break counter and release list
// are filled by event subscriptions and live as long as the fixture, so tests that loop over cases
// destroy golem and hero after each one and must allow for totals that add up.
constexpr float kDt = 0.25f; // exact in binary: elapsed time adds up without rounding

struct GolemSkillshotTest : ProjectileFixture {
    PoolRecipe indicatorRecipe;
    // Belongs to the golem built last: each call of Golem() overwrites it, so a test can kill the
    // current golem through it.
    UnitCore* golemCore = nullptr;
    AttackLog attacks;
    int breaks = 0;
    std::vector<std::pair<std::string, glm::vec3>> releases; ///< (owner, point) of SkillshotReleased

    void SetUp() override {
        GameObject& root = assets.CreateObject("Indicator");
        auto* indicator = root.AddComponent<SkillshotPoolable>();
        indicator->innerCircle = &assets.CreateObject("Charge", &root.transform());
        GameObject& full = assets.CreateObject("Full", &root.transform());
        full.SetActive(false);
        indicator->fullCircle = &full;
        Recipe(indicatorRecipe, root);
        // Has to be in the list before the base SetUp runs, because that hands moreRecipes to the
        // pool manager it builds.
        moreRecipes.push_back(&indicatorRecipe);
        ProjectileFixture::SetUp();
        world->service<CombatEvents>()->SkillshotReleased.Subscribe(
            [this](GameObject& owner, const glm::vec3& point) { releases.emplace_back(owner.name, point); });
        world->Step(kDt); // the frame delta StartSkillshot counts, outside a frame, is the last one's
    }

    /// A golem at the origin with a two-second charge, throwing from one unit up with a flight of
    /// half a second and a blast of 1 around the landing point.
    GolemSkillshot& Golem() {
        // Attacker keeps the object inactive while this callback runs, so launch origin, recipes
        // and unit core are in place before the attack becomes active.
        auto& attack = Attacker<GolemSkillshot>("Golem", {0, 0, 0}, 20.0f, [&](GolemSkillshot& a) {
            a.launchOrigin = &Object("Hand", {0, 1, 0}, 0, &a.transform());
            a.projectile = &shotRecipe;
            a.skillshotIndicatorRecipe = &indicatorRecipe;
            a.cooldown = 2.0f;
            a.damage = 3.0f;
            a.travelSpeed = 2.0f;
            a.height = 4.0f;
            golemCore = a.gameObject().AddComponent<UnitCore>();
        });
        attacks.Listen(attack, *world);
        attack.SkillshotBreakEvent.Subscribe([this] { ++breaks; });
        return attack;
    }
    std::vector<StandardPoolable*> indicators() const { return pool(indicatorRecipe).actives; }
    std::vector<StandardPoolable*> boulders() const { return pool(shotRecipe).actives; }
    // Call it only while an indicator is out, as front() needs an element. The count is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    SkillshotPoolable& Shown() const {
        EXPECT_EQ(indicators().size(), 1u);
        return *static_cast<SkillshotPoolable*>(indicators().front());
    }
    // The charged fraction, read as the local scale of the disc: one quarter second of two gives
    // 0.125.
    float Growth() const { return Shown().innerCircle->transform().localScale.x; }
};

TEST_F(GolemSkillshotTest, TheDiscIsHalfGrownAfterOneSecondFullAfterTwoAndTheBoulderLeavesTheFrameAfter) {
    GolemSkillshot& golem = Golem();
    UnitCore& hero = Enemy("Hero", {0, 0, 5});
    golem.StartSkillshot(hero); // the starting frame counts as the first quarter second
    EXPECT_FLOAT_EQ(Growth(), 0.125f);
    // The indicator floats 0.05 above the target's ground point. The boulder's aim is checked at
    // height 0 below, so this lift must not reach the launch.
    EXPECT_TRUE(Close(Shown().transform().position(), {0, 0.05f, 5}));
    // Four quarters are counted now, the one at the start and these three: 4 * 0.25 / 2 = 0.5.
    Frames(3, kDt); // 1 s
    EXPECT_FLOAT_EQ(Growth(), 0.5f);
    Frames(4, kDt); // 2 s
    EXPECT_FLOAT_EQ(Growth(), 1.0f);
    EXPECT_TRUE(boulders().empty()) << "full, but not yet thrown";
    EXPECT_FALSE(Shown().fullCircle->activeSelf());
    EXPECT_TRUE(attacks.entries.empty());

    Frames(1, kDt);
    ASSERT_EQ(boulders().size(), 1u);
    const auto& p = static_cast<ProjectilePoolable*>(boulders().front())->GetLaunchParams();
    EXPECT_TRUE(Close(p.from, {0, 1, 0}));
    EXPECT_TRUE(Close(p.to, {0, 0, 5})) << "at the indicator's point, on the ground";
    EXPECT_EQ(p.damage, 3.0f);
    EXPECT_EQ(p.speed, 2.0f);
    EXPECT_EQ(p.height, 4.0f);
    EXPECT_EQ(p.hitSound.get(), hitClip.get());
    EXPECT_TRUE(Shown().fullCircle->activeSelf()) << "paired: the full outline marks the landing";
    ASSERT_EQ(attacks.entries.size(), 1u);
    EXPECT_EQ(attacks.entries[0].units, std::vector<std::string>{"Hero"});
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].first, "Golem");
    EXPECT_TRUE(Close(releases[0].second, {0, 0, 5}));
    // The list covers the whole test so far, so this also shows that the charge itself played
    // nothing.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Swing"});
    EXPECT_FALSE(golem.charging());
    EXPECT_EQ(breaks, 0);
}

TEST_F(GolemSkillshotTest, TheIndicatorClosesTheGapToAWalkingTargetByFiveTimesTheFrameDeltaAtMostAllOfIt) {
    struct Case {
        float dt;
        float firstX; // indicator x after one frame of walking from x 0 to x 2
    };
    // The share of the gap closed is min(1, 5 * dt). From a gap of 2, a dt of 0.1 closes half (x
    // 1, then 1.5), 0.05 a quarter (x 0.5, then 0.875), and 0.4 would give twice the gap but is
    // capped at x 2, so the indicator never overshoots.
    for (const Case& c : {Case{0.1f, 1.0f}, Case{0.05f, 0.5f}, Case{0.4f, 2.0f}}) {
        SCOPED_TRACE(c.dt);
        GolemSkillshot& golem = Golem();
        // Keeps the release out of the way: a case counts about one second of charge at most.
        golem.cooldown = 10.0f;
        UnitCore& hero = Enemy("Hero", {0, 0, 5});
        golem.StartSkillshot(hero);
        hero.transform().SetPosition({2, 0, 5});
        world->Step(c.dt);
        EXPECT_NEAR(Shown().transform().position().x, c.firstX, 1e-4f);
        world->Step(c.dt);
        const float second = c.firstX + (2.0f - c.firstX) * std::min(1.0f, c.dt * 5.0f);
        EXPECT_NEAR(Shown().transform().position().x, second, 1e-4f);
        world->Destroy(golem.gameObject());
        world->Destroy(hero.gameObject());
        // Lets the destruction take effect, and makes kDt the last frame delta again for the next
        // case's start.
        world->Step(kDt);
        EXPECT_TRUE(indicators().empty());
    }
}

TEST_F(GolemSkillshotTest, TheBoulderStrikesAHeroThatStaysInTheCircleAndMissesOneThatLeavesItBeforeItLands) {
    struct Case {
        const char* what;
        glm::vec3 after; // where the hero is in the frame after the release
        std::size_t hits;
    };
    // The second spot is 3 units from the aimed point, well outside the blast radius of 1 set
    // below.
    const Case cases[] = {{"stays", {0, 0, 5}, 1u}, {"leaves", {0, 0, 8}, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hits.clear();
        GolemSkillshot& golem = Golem();
        UnitCore& hero = Enemy("Hero", {0, 0, 5});
        golem.StartSkillshot(hero);
        Frames(8, kDt); // released
        ASSERT_EQ(boulders().size(), 1u);
        ProjectilePoolable& boulder = *static_cast<ProjectilePoolable*>(boulders().front());
        // The shot template comes with a radius of 1.5; this changes the launched instance, not
        // the template.
        SetBlastRadius(boulder, 1.0f); // the indicator's
        hero.transform().SetPosition(c.after);
        // The hero was moved outside a frame, so physics has to be told before the blast looks for
        // units around the landing point.
        physics->SyncTransforms();
        Frames(1, kDt);
        EXPECT_EQ(indicators().size(), 1u) << "still marking the landing mid-flight";
        EXPECT_TRUE(Close(boulder.GetLaunchParams().to, {0, 0, 5})) << "the aim does not follow";
        Frames(2, kDt); // landed and gone
        EXPECT_TRUE(boulders().empty());
        EXPECT_TRUE(indicators().empty()) << "the indicator goes with its boulder";
        EXPECT_EQ(hits.size(), c.hits);
        world->Destroy(golem.gameObject());
        world->Destroy(hero.gameObject());
        world->Step(kDt);
    }
}

TEST_F(GolemSkillshotTest, ATargetLostDuringTheChargeBreaksItOffWithNothingThrown) {
    GolemSkillshot& golem = Golem();
    UnitCore& hero = Enemy("Hero", {0, 0, 5});
    golem.StartSkillshot(hero);
    Frames(3, kDt);
    hero.Damage(1000.0f); // its object goes at the end of the next frame
    // The hero's object still exists while this frame runs, so the golem notices the loss one
    // frame later.
    Frames(1, kDt);
    EXPECT_EQ(breaks, 0);
    Frames(1, kDt);
    EXPECT_EQ(breaks, 1);
    EXPECT_TRUE(indicators().empty());
    EXPECT_FALSE(golem.charging());
    EXPECT_FALSE(golem.lastSkillshot);
    // Three seconds, longer than a whole charge: a countdown that had survived the break would
    // have thrown by now.
    Frames(12, kDt);
    EXPECT_TRUE(boulders().empty());
    EXPECT_TRUE(attacks.entries.empty());
    EXPECT_TRUE(releases.empty());
    EXPECT_EQ(breaks, 1);
}

TEST_F(GolemSkillshotTest, AGolemGoneDuringTheChargeLeavesNothingAndOneGoneAfterTheReleaseLeavesItsBoulderToLand) {
    struct Case {
        const char* what;
        int framesBefore; // charge frames before the golem goes (8: released)
        bool dies;        // otherwise its object is switched off
        std::size_t hits;
    };
    const Case cases[] = {
        {"dies charging", 4, true, 0u},
        {"switched off charging", 4, false, 0u},
        {"dies after the release", 8, true, 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hits.clear();
        GolemSkillshot& golem = Golem();
        UnitCore& hero = Enemy("Hero", {0, 0, 5});
        golem.StartSkillshot(hero);
        Frames(c.framesBefore, kDt);
        // Read from the pool before the golem goes; the expectations below follow from whether a
        // boulder was really in flight.
        const bool thrown = !boulders().empty();
        if (c.dies)
            golemCore->Damage(1000.0f);
        else
            golem.gameObject().SetActive(false);
        // Checked before any frame runs: a charging golem gives its indicator back at the moment
        // it dies or is switched off, while after the release the indicator stays with the
        // boulder.
        EXPECT_EQ(indicators().size(), thrown ? 1u : 0u);
        Frames(1, kDt);
        EXPECT_EQ(world->Find("Golem") != nullptr, !c.dies);
        EXPECT_EQ(boulders().size(), thrown ? 1u : 0u);
        Frames(12, kDt);
        EXPECT_TRUE(indicators().empty());
        EXPECT_TRUE(boulders().empty());
        // The log is not cleared between cases, so this holds only because the one case that
        // throws comes last.
        EXPECT_EQ(attacks.entries.size(), thrown ? 1u : 0u);
        EXPECT_EQ(hits.size(), c.hits);
        // The break event stands for a lost target; a golem that goes itself does not raise it.
        EXPECT_EQ(breaks, 0);
        // Only the switched-off golem is still there. It has to go, or the next case's lookup by
        // name could find it.
        if (GameObject* left = world->Find("Golem")) world->Destroy(*left);
        world->Destroy(hero.gameObject());
        world->Step(kDt);
    }
}

TEST_F(GolemSkillshotTest, ANewStartReplacesTheChargeInProgressAndNeverFiresOnItsOwn) {
    GolemSkillshot& golem = Golem();
    UnitCore& first = Enemy("First", {0, 0, 5});
    UnitCore& second = Enemy("Second", {4, 0, 0});
    // Three seconds exceed the cooldown of two, and both heroes stand within the reach of 20.
    Frames(12, kDt);
    EXPECT_TRUE(indicators().empty()) << "its own countdown fires nothing, whoever is in reach";
    golem.StartSkillshot(first);
    Frames(4, kDt);
    golem.StartSkillshot(second);
    EXPECT_EQ(indicators().size(), 1u);
    EXPECT_FLOAT_EQ(Growth(), 0.125f) << "the charge starts over";
    // Eight frames counted from the second start. The first charge would have been due after four
    // of them, so a single entry naming Second shows that it was dropped.
    Frames(8, kDt);
    ASSERT_EQ(attacks.entries.size(), 1u);
    EXPECT_EQ(attacks.entries[0].units, std::vector<std::string>{"Second"});
    Frames(8, kDt);
    EXPECT_EQ(attacks.entries.size(), 1u);
}

} // namespace
} // namespace br::game::test
