/*
 * Runs whole attacks against a stepped world and checks what leaves the bow, rather than what the
 * attack classes compute inside. Shooter builds an attacker with common settings, a test steps to
 * the firing frame, and the copies in use in the pool of shotRecipe then show how many shots flew,
 * where from and where to. Except for the damage test, which lets its shot land, the tests stop
 * while shots are still in the air. Tests that loop over cases share one world, so each pass must
 * reclaim the shots and destroy its units before the next one counts again.
 */
#include "ProjectileFixture.h"

#include "combat/EventRangedAttack.h"
#include "combat/HarpieAttack.h"
#include "combat/RangedAttack.h"
#include "combat/T3WizardAnimationEvents.h"
#include "combat/TripleLanceAttack.h"
#include "platform/math/MathUtil.h"
#include "units/BaseBrain.h"

namespace br::game::test {
namespace {

using Names = std::vector<std::string>;

constexpr float kDt = 1.0f / 32.0f;
// Sixteen frames take 0.5 down to exactly 0, which does not fire yet; the 17th takes it below
// zero.
constexpr int kFiringFrame = 17; // a cooldown of 0.5 runs out on the 17th frame of 1/32 s

/// A brain that only carries the look priority the ranged attack copies.
class StillBrain final : public BaseBrain {
    BR_COMPONENT(StillBrain)
public:
    void DoUpdate() override {}
};

// Counts its plays, so the wizard test can tell a release that went ahead from one that was
// dropped.
class CountingEffect final : public BaseCustomEffect {
    BR_COMPONENT(CountingEffect)
public:
    int plays = 0;
    void Play() override { ++plays; }
};

struct RangedAttackTest : ProjectileFixture {
    /// A ranged attacker of type A at the origin, facing +Z, whose sorted reach sensor sees
    /// `reach` around it; it shoots from a bow one unit up and half a unit ahead.
    template <class A, class Setup = void (*)(A&)>
    A& Shooter(float reach, Setup&& setup = [](A&) {}, const glm::quat& facing = glm::quat(1, 0, 0, 0)) {
        return Attacker<A>("Shooter", {0, 0, 0}, reach, [&](A& a) {
            a.transform().SetRotation(facing);
            a.attackSensor->sortUnitsByDistance = true;
            // The offset is turned by `facing` here: for 90 degrees about +Y, (0, 1, 0.5) becomes
            // (0.5, 1, 0), so the bow is still ahead of a shooter that looks east.
            a.launchOrigin = &Object("Bow", facing * glm::vec3(0, 1, 0.5f), 0, &a.transform());
            a.projectile = &shotRecipe;
            a.cooldown = 0.5f;
            a.damage = 3.0f;
            // For a shot at a location this is progress per second, not units per second: at 1 a
            // flight gains 1/32 a frame and takes 32 frames, however far the target is.
            a.travelSpeed = 1.0f;
            a.height = 2.0f;
            a.lifetime = 4.0f;
            // Runs last, so a test can override any default above, as the damage test does with
            // speed and height.
            setup(a);
        });
    }
    // A copy of the list at this moment, in launch order; it does not follow later launches or
    // returns, so ask again after stepping.
    std::vector<StandardPoolable*> shots() const { return pool(shotRecipe).actives; }
    // The cast is unchecked and holds only for copies made from shotRecipe, which are projectiles.
    static ProjectilePoolable& Shot(StandardPoolable* p) { return *static_cast<ProjectilePoolable*>(p); }
};

TEST_F(RangedAttackTest, ShootsTheFirstOrTheLastUnitFoundAsTheBrainLooksWithTheAttacksSettings) {
    struct Case {
        BaseBrain::LookPriority priority;
        const char* aimedAt;
    };
    for (const Case& c : {Case{BaseBrain::LookPriority::Near, "U2"}, Case{BaseBrain::LookPriority::Far, "U9"}}) {
        SCOPED_TRACE(c.aimedAt);
        // Created in an order that is neither near to far nor far to near: going by creation,
        // first and last would be U5 and U2, and both cases would fail.
        UnitCore* units[] = {&Enemy("U5", {5, 0, 0}), &Enemy("U9", {9, 0, 0}), &Enemy("U2", {2, 0, 0})};
        auto& attack = Shooter<RangedAttack>(10.0f, [&](RangedAttack& a) {
            a.gameObject().AddComponent<StillBrain>()->lookPriority = c.priority;
        });
        EXPECT_EQ(attack.targetingPriority(), c.priority);
        Frames(kFiringFrame, kDt);
        ASSERT_EQ(shots().size(), 1u);
        const ProjectilePoolable::LaunchParams& p = Shot(shots()[0]).GetLaunchParams();
        // Looked up by name, which is why the units of one case must be gone before the next
        // creates its own.
        const UnitCore* aimed = world->Find(c.aimedAt)->GetComponent<UnitCore>();
        EXPECT_TRUE(Close(p.to, aimed->transform().position() + glm::vec3(0, 1, 0)));
        EXPECT_TRUE(Close(p.from, attack.launchOrigin->transform().position()));
        EXPECT_EQ(p.targetType, RangedAttack::TargetType::Location);
        EXPECT_EQ(p.damage, 3.0f);
        EXPECT_EQ(p.speed, 1.0f);
        EXPECT_EQ(p.height, 2.0f);
        EXPECT_EQ(p.lifetime, 4.0f);
        EXPECT_EQ(p.hitEffect.get(), &hitRecipe);
        EXPECT_EQ(p.hitSound.get(), hitClip.get());
        EXPECT_TRUE(hits.empty()); // the damage comes when the shot lands
        pools->ReclaimPool(&shotRecipe);
        world->Destroy(attack.gameObject());
        for (UnitCore* u : units) world->Destroy(u->gameObject());
        Frames(1, kDt);
    }
}

TEST_F(RangedAttackTest, AShotKeepsTheDamageOfItsLaunchAndOutlivesTheUnitThatShotIt) {
    UnitCore& target = Enemy("Target", {0, 0, 4});
    auto& attack = Shooter<RangedAttack>(6.0f, [](RangedAttack& a) {
        a.travelSpeed = 2.0f;
        a.height = 0.0f;
    });
    Frames(kFiringFrame, kDt);
    ASSERT_EQ(shots().size(), 1u);
    attack.damage = 100.0f; // a power-up while the shot flies
    world->Destroy(attack.gameObject());
    // At speed 2 a frame adds 1/16. The firing frame already made the first move, so 15 more reach
    // the target and the 16th explodes; 20 leave a margin.
    Frames(20, kDt);
    EXPECT_EQ(hits, Names{"Target"});
    // 3 is the damage Shooter set before the launch; a shot that read its attack on landing would
    // take 100, or find no attack at all.
    EXPECT_EQ(target.currentHP, target.maxHP - 3.0f);
    EXPECT_TRUE(shots().empty());
}

TEST_F(RangedAttackTest, AHarpyShootsAStraightFanTurnedMinusZeroAndPlusSpreadInThisOrderFromItsOrigin) {
    for (float heading : {0.0f, 90.0f}) { // north, then east
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        const glm::quat facing = math::AngleAxis(heading, math::kUp);
        // Turned with the harpy, so the prey is straight ahead in both cases: at (0, 0, 4), then
        // at (4, 0, 0).
        UnitCore& prey = Enemy("Prey", facing * glm::vec3(0, 0, 4));
        auto& harpy = Shooter<HarpieAttack>(6.0f, [](HarpieAttack& a) { a.spread = 20.0f; }, facing);
        Frames(kFiringFrame, kDt);
        ASSERT_EQ(shots().size(), 3u);
        const glm::vec3 origin = harpy.launchOrigin->transform().position();
        const glm::vec3 forward = facing * math::kForward;
        const float turns[] = {-20.0f, 0.0f, 20.0f};
        for (std::size_t k = 0; k < 3; ++k) {
            const ProjectilePoolable& shot = Shot(shots()[k]);
            // With heading 0 and a turn of -20 this is about (-0.34, 0, 0.94). The launch's `to`
            // lies one unit along it from the origin: it gives a direction, not a landing point.
            const glm::vec3 d = math::AngleAxis(turns[k], math::kUp) * forward;
            EXPECT_EQ(shot.GetLaunchParams().targetType, RangedAttack::TargetType::Direction) << k;
            EXPECT_TRUE(Close(shot.GetLaunchParams().from, origin)) << k;
            EXPECT_TRUE(Close(shot.GetLaunchParams().to, origin + d)) << k;
            EXPECT_TRUE(Close(shot.transform().forward(), d)) << k;
        }
        // Positive turns about +Y go from +Z towards +X: the first shot of a northern fan leans west.
        if (heading == 0.0f) {
            EXPECT_LT(Shot(shots()[0]).transform().forward().x, 0.0f);
        }
        pools->ReclaimPool(&shotRecipe);
        world->Destroy(harpy.gameObject());
        world->Destroy(prey.gameObject());
        Frames(1, kDt);
    }
}

TEST_F(RangedAttackTest, ATripleLanceThrowsAtTheFirstThreeUnitsItsMovedSensorFindsAroundTheTarget) {
    struct Case {
        int bystanders;   // units around the target
        LayerMask looksFor; // what the moved sensor looks for
        std::size_t lances;
    };
    // Five units in range are cut to three lances, a lone target gets one, and a sensor that looks
    // for the wrong layer gives none although the attack still fires.
    const Case cases[] = {{4, Mask(kEnemyLayer), 3}, {0, Mask(kEnemyLayer), 1}, {4, Mask(kHeroLayer), 0}};
    // About 1.0, 1.7, 2.2 and 2.8 from the target at (5, 0, 0): all inside the spot's radius of 3,
    // with no ties, so the expected order is unambiguous. From the lancer they are more than 5.8
    // away.
    const glm::vec3 around[] = {{5.8f, 0, 0.6f}, {6.4f, 0, -1.0f}, {7.1f, 0, 0.5f}, {6.8f, 0, 2.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bystanders << " around, " << c.lances << " lances");
        std::vector<UnitCore*> units{&Enemy("Target", {5, 0, 0})};
        for (int i = 0; i < c.bystanders; ++i) units.push_back(&Enemy("Around" + std::to_string(i), around[i]));
        // Starts more than 20 units from every target, so its sensor of radius 3 can find them
        // only once the attack has moved it.
        GameObject& spot = Object("LanceSpot", {0, 0, -20});
        SphereShape(spot, 3.0f);
        UnitSensor& spotSensor = Sensor(spot, c.looksFor, {}, true);
        // Only the target is in the lancer's reach (a lone unit straight ahead of it at 5).
        auto& lancer = Shooter<TripleLanceAttack>(5.0f, [&](TripleLanceAttack& a) { a.tripleAttackSensor = &spotSensor; });
        lancer.transform().SetRotation(math::AngleAxis(90.0f, math::kUp));
        AttackLog log;
        log.Listen(lancer, *world);
        Frames(kFiringFrame, kDt);
        ASSERT_EQ(log.entries.size(), 1u); // fired, lances or not
        EXPECT_EQ(log.entries[0].units, Names{"Target"});
        // The full cooldown restarts even in the case that throws no lance.
        EXPECT_NEAR(lancer.currentCooldown(), lancer.cooldown, 1e-6f);
        EXPECT_TRUE(Close(spot.transform().position(), {5, 0, 0})); // moved onto the target
        ASSERT_EQ(shots().size(), c.lances);
        // In the moved sensor's order: nearest to the target first (the target itself).
        std::vector<UnitCore*> byDistance = units;
        std::sort(byDistance.begin(), byDistance.end(), [](UnitCore* x, UnitCore* y) {
            return glm::length(x->transform().position() - glm::vec3(5, 0, 0)) <
                   glm::length(y->transform().position() - glm::vec3(5, 0, 0));
        });
        for (std::size_t i = 0; i < c.lances; ++i)
            EXPECT_TRUE(Close(Shot(shots()[i]).GetLaunchParams().to, ProjectilePoolable::AimPoint(*byDistance[i]))) << i;
        pools->ReclaimPool(&shotRecipe);
        world->Destroy(lancer.gameObject());
        world->Destroy(spot);
        for (UnitCore* u : units) world->Destroy(u->gameObject());
        Frames(1, kDt);
    }
}

TEST_F(RangedAttackTest, TheWizardsBoltLeavesAtTheClipsReleaseAndOnlyIfSomeoneIsStillInReach) {
    for (bool walksAway : {false, true}) {
        SCOPED_TRACE(walksAway ? "target walks away before the release" : "target stays");
        UnitCore& target = Enemy("Target", {0, 0, 4});
        CountingEffect* release = nullptr;
        T3WizardAnimationEvents* relay = nullptr;
        auto& wizard = Shooter<EventRangedAttack>(6.0f, [&](EventRangedAttack& a) {
            GameObject& model = Object("Model", {0, 0, 0}, 0, &a.transform());
            relay = model.AddComponent<T3WizardAnimationEvents>();
            release = model.AddComponent<CountingEffect>();
            a.delayedAttackEffect = release;
        });
        // The test never sets this link; the relay has to find the attack on its parent by itself.
        ASSERT_EQ(relay->attack.get(), &wizard);
        AttackLog log;
        log.Listen(wizard, *world);
        Frames(kFiringFrame, kDt);
        ASSERT_EQ(log.entries.size(), 1u); // the cast began: the animation plays, nothing flies yet
        EXPECT_TRUE(shots().empty());
        // A quarter of a second, half the cooldown, so no second cast can begin before the
        // release.
        Frames(8, kDt);
        if (walksAway) {
            target.transform().SetPosition({0, 0, 30});
            // No frame runs between the move and the release, so physics is given the new position
            // by hand; otherwise the reach sensor could still find the target at its old place.
            physics->SyncTransforms();
        }
        // Called directly, standing in for the event in the animation clip.
        relay->OnWizardT3Attack();
        if (walksAway) {
            EXPECT_TRUE(shots().empty());
            // With nobody in reach the release is dropped as a whole: neither a shot nor its
            // effect.
            EXPECT_EQ(release->plays, 0);
        } else {
            ASSERT_EQ(shots().size(), 1u);
            EXPECT_TRUE(Close(Shot(shots()[0]).GetLaunchParams().to, ProjectilePoolable::AimPoint(target)));
            EXPECT_EQ(release->plays, 1);
        }
        pools->ReclaimPool(&shotRecipe);
        world->Destroy(wizard.gameObject());
        world->Destroy(target.gameObject());
        Frames(1, kDt);
    }
}

} // namespace
} // namespace br::game::test
