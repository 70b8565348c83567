#include "ProjectileFixture.h"

#include "combat/CombatEvents.h"


#include <algorithm>
#include <functional>

namespace br::game::test {
namespace {

using Names = std::vector<std::string>;
using ProjectileTest = ProjectileFixture;

constexpr float kDt = 1.0f / 32.0f; // exact in binary, like every delta below

// Launches happen between two frames here: the first step then uses the last frame's delta, as a
// launch from inside a frame step does with its own frame's. A projectile is requested in the
// same gap as its launch, as attacks do: handed out, it stands where it last went back to the
// pool until the launch places it.

TEST_F(ProjectileTest, ALocationFlightGainsSpeedTimesTheFrameEachFrameAndExplodesAtItsPointOneFrameAfterTheEnd) {
    constexpr float kFrame = 0.25f;
    constexpr float kHeight = 4.0f;
    const glm::vec3 from{0, 1, 0}, to{8, 1, 0};
    struct Case {
        float speed;
        std::vector<float> progress; // t after each frame of the flight, the launch frame first
    };
    const Case cases[] = {
        {1.0f, {0.25f, 0.5f, 0.75f, 1.0f}}, // the fifth frame explodes
        {2.0f, {0.5f, 1.0f}},               // about half a second
        {1.5f, {0.375f, 0.75f, 1.125f}},    // overshoots: drawn at to's x, a little below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        hits.clear();
        // Beside the landing point, within the blast but clear of the arc's path below `to`.
        UnitCore& target = Enemy("Target", {8, 0, 1.2f});
        world->Step(kFrame);
        ProjectilePoolable& shot = Request(shotRecipe);
        LaunchParams params = Params(TargetType::Location, from, to, c.speed);
        params.height = kHeight;
        shot.Launch(params);
        glm::vec3 previous = from;
        for (std::size_t i = 0; i < c.progress.size(); ++i) {
            if (i > 0) world->Step(kFrame);
            const float t = c.progress[i];
            // Along the line, raised by an arc whose apex (t = 0.5) is height / 2 = 2 above it.
            const glm::vec3 expected{8.0f * std::min(t, 1.0f), 1.0f + 2.0f * kHeight * t * (1.0f - t), 0.0f};
            EXPECT_TRUE(Close(shot.transform().position(), expected)) << "frame " << i + 1;
            EXPECT_TRUE(Close(shot.transform().forward(), glm::normalize(expected - previous), 1e-3f));
            EXPECT_TRUE(shot.flying());
            previous = expected;
        }
        if (c.speed == 1.0f) {
            EXPECT_TRUE(Close(previous, to)); // at t = 1 exactly on `to`, not yet exploded
        }
        if (c.speed == 1.5f) {
            EXPECT_LT(shot.transform().position().y, to.y);
        }
        EXPECT_TRUE(hits.empty());
        world->Step(kFrame);
        EXPECT_TRUE(shot.insidePool);
        EXPECT_TRUE(Close(shot.transform().position(), to));
        EXPECT_EQ(hits, Names{"Target"});
        world->Destroy(target.gameObject());
        world->Step(kFrame);
    }
}

TEST_F(ProjectileTest, ADirectionFlightThatTouchesNothingExplodesAtTheEndOfItsLifetimeAboutSpeedTimesLifetimeOut) {
    const glm::vec3 from{0, 1, 0};
    const glm::vec3 along = glm::normalize(glm::vec3(3, 0, 4));
    world->Step(0.25f);
    ProjectilePoolable& shot = Request(shotRecipe);
    LaunchParams params = Params(TargetType::Direction, from, from + glm::vec3(3, 0, 4), 10.0f);
    params.lifetime = 10.0f;
    const double launched = world->time().time;
    double returned = -1.0;
    shot.PoolReturnEvent.Subscribe([&] { returned = world->time().time; });
    shot.Launch(params);
    EXPECT_TRUE(Close(shot.transform().position(), from + along * 2.5f)); // the first move is in the launch frame
    EXPECT_TRUE(Close(shot.transform().forward(), along));
    Frames(39, 0.25f);
    EXPECT_TRUE(shot.flying());
    EXPECT_NEAR(shot.currentLifetime, 0.0f, 1e-5f);
    Frames(1, 0.25f);
    EXPECT_TRUE(shot.insidePool);
    EXPECT_NEAR(returned - launched, 10.0, 1e-6);
    EXPECT_TRUE(Close(shot.transform().position(), from + along * 100.0f, 1e-3f));
}

TEST_F(ProjectileTest, ADirectionFlightEndsWhereItTouchesABlockerAndPassesThroughWhatIsNot) {
    Wall("Wall", {5.5f, 1, 0}, {1, 4, 4});            // near face 5 units out
    Unit("Friend", {2, 0.5f, 0}, kHeroLayer);          // in the way, not a blocker
    world->Step(kDt);
    ProjectilePoolable& shot = Request(shotRecipe);
    LaunchParams params = Params(TargetType::Direction, {0, 1, 0}, {1, 1, 0}, 10.0f);
    params.lifetime = 10.0f;
    const double launched = world->time().time;
    double returned = -1.0;
    shot.PoolReturnEvent.Subscribe([&] { returned = world->time().time; });
    shot.Launch(params);
    Frames(40, kDt);
    ASSERT_TRUE(shot.insidePool);
    EXPECT_NEAR(returned - launched, 0.5, 2 * kDt);
    EXPECT_NEAR(shot.transform().position().x, 5.0f, 10.0f * kDt);
}

TEST_F(ProjectileTest, AnImpactDamagesEveryUnitOfTheBlastWithTheFullDamageEachWithItsEffectAndSound) {
    const glm::vec3 to{0, 1, 0};
    UnitCore* units[] = {&Enemy("A", {1, 0.5f, 0}), &Enemy("B", {-1, 0.5f, 0}), &Enemy("C", {0, 0.5f, 1.2f})};
    Enemy("Out", {6, 0, 0});
    world->Step(0.25f);
    ProjectilePoolable& shot = Request(shotRecipe);
    shot.attackEffectRecipe = &impactRecipe;
    SetBlastRadius(shot, 2.0f);
    std::vector<Names> announced;
    shot.AttackEvent.Subscribe([&](const UnitList& list) {
        Names names = NamesOf(list);
        std::sort(names.begin(), names.end());
        announced.push_back(names);
    });
    // The world hears each strike once, with the unit already damaged (the event trace's lines).
    Names heard;
    world->service<CombatEvents>()->ProjectileHit.Subscribe([&](ProjectilePoolable& p, UnitCore& u, float damage) {
        EXPECT_EQ(&p, &shot);
        EXPECT_EQ(damage, kDamage);
        EXPECT_EQ(u.currentHP, u.maxHP - kDamage);
        heard.push_back(u.gameObject().name);
    });
    shot.Launch(Params(TargetType::Location, {0, 1, -6}, to, 2.0f));
    Frames(3, 0.25f);
    ASSERT_TRUE(shot.insidePool);
    for (UnitCore* u : units) EXPECT_EQ(u->currentHP, u->maxHP - kDamage) << u->gameObject().name;
    EXPECT_EQ(announced, (std::vector<Names>{{"A", "B", "C"}}));
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Names{"A", "B", "C"}));
    EXPECT_EQ(Sounds(), (Names{"Hit", "Hit", "Hit"}));
    ASSERT_EQ(pool(impactRecipe).actives.size(), 1u);
    EXPECT_TRUE(Close(pool(impactRecipe).actives[0]->transform().position(), to));
    ASSERT_EQ(hitPool().actives.size(), 3u);
    for (UnitCore* u : units) {
        const glm::vec3 above = u->transform().position() + glm::vec3(0, 1, 0);
        EXPECT_TRUE(std::any_of(hitPool().actives.begin(), hitPool().actives.end(),
                                [&](StandardPoolable* fx) { return Close(fx->transform().position(), above); }))
            << u->gameObject().name;
    }
}

// Every way a flight can end puts the projectile back inside its pool with its flight stopped,
// and once inside it never moves or explodes again.
TEST_F(ProjectileTest, EveryEndOfAFlightReturnsTheProjectileToItsPool) {
    struct Case {
        const char* path;
        std::function<void(ProjectileFixture&, ProjectilePoolable&)> run;
        Names hit;
        std::size_t impacts; // impact effects placed
        int events;          // AttackEvents: one per impact of a projectile with a blast sensor
    };
    const glm::vec3 from{0, 1, 0};
    const Case cases[] = {
        {"lands on a unit",
         [&](ProjectileFixture& f, ProjectilePoolable& s) { s.Launch(f.Params(TargetType::Location, from, {0, 1, 4}, 4.0f)); },
         {"Victim"}, 1, 1},
        {"lifetime over",
         [&](ProjectileFixture& f, ProjectilePoolable& s) {
             auto p = f.Params(TargetType::Direction, from, {-1, 1, 0}, 2.0f);
             p.lifetime = 0.25f;
             s.Launch(p);
         },
         {}, 1, 1},
        {"touches a unit",
         [&](ProjectileFixture& f, ProjectilePoolable& s) {
             auto p = f.Params(TargetType::Direction, from, {0, 1, 1}, 10.0f);
             p.lifetime = 5.0f;
             s.Launch(p);
         },
         {"Victim"}, 1, 1},
        {"lands where nobody is",
         [&](ProjectileFixture& f, ProjectilePoolable& s) { s.Launch(f.Params(TargetType::Location, from, {0, 1, -4}, 4.0f)); },
         {}, 1, 1},
        {"has no blast sensor",
         [&](ProjectileFixture& f, ProjectilePoolable& s) {
             s.attackSensor = nullptr;
             s.Launch(f.Params(TargetType::Location, from, {0, 1, 4}, 4.0f));
         },
         {}, 1, 0},
        {"unknown target type",
         [&](ProjectileFixture& f, ProjectilePoolable& s) { s.Launch(f.Params(static_cast<TargetType>(7), from, {0, 1, 4}, 4.0f)); },
         {}, 0, 0},
        {"pool reclaimed mid-flight",
         [&](ProjectileFixture& f, ProjectilePoolable& s) {
             s.Launch(f.Params(TargetType::Location, from, {0, 1, 4}, 1.0f));
             f.Frames(4, kDt);
             ASSERT_TRUE(s.flying());
             f.pools->ReclaimPool(&f.shotRecipe);
         },
         {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        hits.clear();
        UnitCore& victim = Enemy("Victim", {0, 0.5f, 4});
        world->Step(kDt);
        ProjectilePoolable& shot = Request(shotRecipe);
        shot.attackEffectRecipe = &impactRecipe;
        const std::size_t impactsBefore = pool(impactRecipe).actives.size();
        int events = 0;
        const auto token = shot.AttackEvent.Subscribe([&](const UnitList&) { ++events; });
        c.run(*this, shot);
        Frames(40, kDt);
        EXPECT_TRUE(shot.insidePool);
        EXPECT_FALSE(shot.flying());
        EXPECT_TRUE(InQueue(pool(shotRecipe), shot));
        EXPECT_EQ(hits, c.hit);
        EXPECT_EQ(pool(impactRecipe).actives.size() - impactsBefore, c.impacts);
        EXPECT_EQ(events, c.events);
        const glm::vec3 resting = shot.transform().position();
        Frames(40, kDt);
        EXPECT_EQ(shot.transform().position(), resting);
        EXPECT_EQ(hits, c.hit);
        // The next user gets a fresh copy: the blast sensor comes back for the cases that took it.
        shot.attackSensor = shot.GetComponentInChildren<UnitSensor>(true);
        shot.AttackEvent.Unsubscribe(token);
        world->Destroy(victim.gameObject());
        Frames(1, kDt);
    }
}

TEST_F(ProjectileTest, AProjectileReclaimedMidFlightCanBeLaunchedAgainAndExplodesOnlyOnce) {
    UnitCore& near = Enemy("Near", {0, 0, 3});
    UnitCore& far = Enemy("Far", {0, 0, 8});
    world->Step(kDt);
    ProjectilePoolable& shot = Request(shotRecipe);
    shot.Launch(Params(TargetType::Location, {0, 1, 0}, ProjectilePoolable::AimPoint(far), 1.0f));
    Frames(8, kDt);
    pools->ReclaimAllPools();
    ProjectilePoolable& again = Request(shotRecipe);
    ASSERT_EQ(&again, &shot); // the pool's only copy
    again.Launch(Params(TargetType::Location, {0, 1, 0}, ProjectilePoolable::AimPoint(near), 4.0f));
    Frames(60, kDt);
    EXPECT_EQ(hits, Names{"Near"});
    EXPECT_EQ(far.currentHP, far.maxHP);
    EXPECT_TRUE(shot.insidePool);
}

TEST_F(ProjectileTest, ALocationShotLandsAtItsFixedAimPointWhateverBecameOfItsTarget) {
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "target destroyed in flight" : "target walked away");
        hits.clear();
        UnitCore& target = Enemy("Target", {0, 0, 5});
        const glm::vec3 aim = ProjectilePoolable::AimPoint(target);
        Ref<UnitCore> watched = &target;
        world->Step(kDt);
        ProjectilePoolable& shot = Request(shotRecipe);
        shot.Launch(Params(TargetType::Location, {0, 1, 0}, aim, 2.0f));
        Frames(4, kDt);
        if (destroyed) world->Destroy(target.gameObject());
        else target.transform().SetPosition({6, 0, 5});
        Frames(20, kDt);
        EXPECT_TRUE(shot.insidePool);
        EXPECT_TRUE(Close(shot.transform().position(), aim));
        EXPECT_TRUE(hits.empty());
        EXPECT_EQ(static_cast<bool>(watched), !destroyed);
        if (!destroyed) world->Destroy(target.gameObject());
        Frames(1, kDt);
    }
}

// Ricochets: a blast sensor of 10 sorted by distance, three hits per shot.
struct RicochetTest : ProjectileFixture {
    RicochetProjectilePoolable& Bounce(UnitCore& first) {
        world->Step(kDt);
        auto& shot = Request<RicochetProjectilePoolable>(ricochetRecipe);
        shot.Launch(Params(TargetType::Location, {0, 1, -4}, ProjectilePoolable::AimPoint(first), 4.0f));
        return shot;
    }
    /// Steps until the shot's next flight starts (or it is back in its pool); returns its aim.
    glm::vec3 NextFlight(ProjectilePoolable& shot) {
        const glm::vec3 aim = shot.GetLaunchParams().to;
        for (int i = 0; i < 60 && !shot.insidePool && shot.GetLaunchParams().to == aim; ++i) world->Step(kDt);
        return shot.GetLaunchParams().to;
    }
};

TEST_F(RicochetTest, HitsTheNearestThenFliesOnWithoutBouncingStraightBackToTheUnitItHitBefore) {
    UnitCore& a = Enemy("A", {0, 0, 4});
    UnitCore& b = Enemy("B", {3, 0, 4});
    UnitCore& c = Enemy("C", {7, 0, 4}); // seen from B, A (3) is nearer than C (4)
    int events = 0;
    auto& shot = Bounce(a);
    shot.AttackEvent.Subscribe([&](const UnitList&) { ++events; });
    EXPECT_TRUE(Close(NextFlight(shot), ProjectilePoolable::AimPoint(b)));
    EXPECT_EQ(hits, Names{"A"});
    EXPECT_TRUE(Close(shot.GetLaunchParams().from, ProjectilePoolable::AimPoint(a)));
    EXPECT_EQ(shot.previousTarget(), &a);
    EXPECT_EQ(shot.hitsLeft(), 2);
    EXPECT_TRUE(shot.flying()); // the next flight's handle, not the ended one's: Launch can stop it
    EXPECT_TRUE(Close(NextFlight(shot), ProjectilePoolable::AimPoint(c)));
    EXPECT_EQ(hits, (Names{"A", "B"}));
    EXPECT_TRUE(Close(shot.GetLaunchParams().from, ProjectilePoolable::AimPoint(b)));
    NextFlight(shot);
    EXPECT_EQ(hits, (Names{"A", "B", "C"}));
    EXPECT_TRUE(shot.insidePool);
    EXPECT_FALSE(shot.flying());
    EXPECT_EQ(events, 0);
    for (UnitCore* u : {&a, &b, &c}) EXPECT_EQ(u->currentHP, u->maxHP - kDamage);
    EXPECT_EQ(Sounds(), (Names{"Hit", "Hit", "Hit"}));
}

TEST_F(RicochetTest, BouncesBackToTheUnitItHitBeforeWhenItIsTheOnlyOtherOneAndStartsAfreshFromThePool) {
    UnitCore& a = Enemy("A", {0, 0, 4});
    Enemy("B", {3, 0, 4});
    auto& shot = Bounce(a);
    for (int i = 0; i < 3; ++i) NextFlight(shot);
    EXPECT_EQ(hits, (Names{"A", "B", "A"}));
    EXPECT_TRUE(shot.insidePool);
    auto& again = Request<RicochetProjectilePoolable>(ricochetRecipe);
    ASSERT_EQ(&again, &shot);
    EXPECT_EQ(again.hitsLeft(), again.ricochetCount);
    EXPECT_EQ(again.previousTarget(), nullptr);
}

TEST_F(RicochetTest, AFirstHitDestroyedDuringTheNextFlightReadsAsNoneAndIsNeverTouched) {
    UnitCore& a = Enemy("A", {0, 0, 4});
    Enemy("B", {3, 0, 4});
    Enemy("C", {7, 0, 4});
    auto& shot = Bounce(a);
    NextFlight(shot);
    ASSERT_EQ(hits, Names{"A"});
    world->Destroy(a.gameObject());
    world->Step(kDt);
    EXPECT_EQ(shot.previousTarget(), nullptr);
    NextFlight(shot);
    NextFlight(shot);
    EXPECT_EQ(hits, (Names{"A", "B", "C"}));
    EXPECT_TRUE(shot.insidePool);
}

TEST_F(RicochetTest, EndsAtAnImpactThatFindsNobody) {
    UnitCore& a = Enemy("A", {0, 0, 4});
    auto& shot = Bounce(a);
    a.transform().SetPosition({40, 0, 4});
    Frames(20, kDt);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(shot.insidePool);
    EXPECT_EQ(shot.hitsLeft(), shot.ricochetCount);
}

} // namespace
} // namespace br::game::test
