/*
 * Checks the component that moves a unit through its navigation agent while turning the body
 * itself. Speeds flow from the mover to the agent, and velocity, destination, path clearing and
 * warping all go through it. The agent's own rotation is switched off, and each frame the mover
 * turns toward its look target or, without one, along its velocity. That target normally arrives
 * through the brain's event, though some tests call the handler directly. Walking tests lay a
 * floor first, since the agent needs ground to move on.
 */
#include "UnitsFixture.h"

#include "platform/math/MathUtil.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"
#include "units/BaseBrain.h"
#include "units/UnitMover.h"

namespace br::game::test {
namespace {

class StillBrain final : public BaseBrain {
    BR_COMPONENT(StillBrain)
public:
    void DoUpdate() override {}
};

struct UnitMoverTest : UnitsFixture {
    NavigationWorld* nav = nullptr;

    void SetUp() override {
        UnitsFixture::SetUp();
        nav = world->service<NavigationWorld>();
    }

    /// A mover with its agent and brain, created with the given authored values.
    UnitMover& Mover(float moveSpeed, float multiplier = 1.0f, float rotationSpeed = 360.0f, glm::vec3 at = {0, 0, 0}) {
        GameObject& g = Object("Unit", at, kHeroLayer);
        // The object stays inactive while its components and values are put in place, so the mover
        // is created with the authored speeds and finds its agent and brain already there.
        // Activating first would let it start from the defaults.
        g.SetActive(false);
        g.AddComponent<NavMeshAgent>();
        g.AddComponent<StillBrain>();
        auto* m = g.AddComponent<UnitMover>();
        m->moveSpeed = moveSpeed;
        m->moveSpeedMultiplier = multiplier;
        m->rotationSpeed = rotationSpeed;
        g.SetActive(true);
        return *m;
    }
    static float Heading(const UnitMover& m) { return math::ToEuler(m.transform().rotation()).y; }
};

TEST_F(UnitMoverTest, HandsItsSpeedsToTheAgentAndLeavesTheTurningToItself) {
    UnitMover& m = Mover(6.0f, 1.0f, 270.0f);
    const NavMeshAgent& agent = *m.navAgent();
    EXPECT_EQ(agent.speed, 6.0f);
    EXPECT_EQ(agent.angularSpeed, 270.0f);
    EXPECT_FALSE(agent.updateRotation);
}

TEST_F(UnitMoverTest, KeepsOneMultiplierOnTheBaseSpeed) {
    struct Step {
        enum { Multiplier, Speed } op;
        float value;
        float moveSpeed;
    };
    struct Case {
        const char* name;
        float start, multiplier;
        std::vector<Step> steps;
    };
    // A new multiplier replaces the old one and is applied to the base speed: with base 6, 1.25
    // gives 7.5 and a following 0.5 gives 3, not 3.75. SetSpeed changes the base and keeps the
    // multiplier, so 4 under 0.5 becomes 2. The agent must follow after each step.
    const Case cases[] = {
        {"slow then back", 8.0f, 1.0f, {{Step::Multiplier, 0.5f, 4.0f}, {Step::Multiplier, 1.0f, 8.0f}}},
        {"base speed under a multiplier", 5.0f, 1.25f, {{Step::Speed, 5.0f, 6.25f}}},
        {"power-up, then a slow replaces it", 6.0f, 1.0f,
         {{Step::Multiplier, 1.25f, 7.5f}, {Step::Multiplier, 0.5f, 3.0f}, {Step::Multiplier, 1.0f, 6.0f}}},
        {"locked-on speed while slowed", 6.0f, 1.0f, {{Step::Multiplier, 0.5f, 3.0f}, {Step::Speed, 4.0f, 2.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitMover& m = Mover(c.start, c.multiplier);
        for (const Step& s : c.steps) {
            if (s.op == Step::Multiplier) m.SetSpeedMultiplier(s.value);
            else m.SetSpeed(s.value);
            EXPECT_FLOAT_EQ(m.moveSpeed, s.moveSpeed);
            EXPECT_FLOAT_EQ(m.navAgent()->speed, s.moveSpeed);
        }
    }
}

TEST_F(UnitMoverTest, WalksThroughTheAgentByVelocityDestinationAndWarp) {
    Floor();
    UnitMover& m = Mover(6.0f);
    m.navAgent()->acceleration = 100.0f; // arrives without overshooting
    Frames(1);
    // The argument is scaled by the move speed: 0.5 along z at speed 6 is 3 units per second, and
    // the frames that follow should cover about 1.5 units.
    m.SetVelocity({0, 0, 0.5f});
    EXPECT_NEAR(glm::length(m.GetVelocity() - glm::vec3(0, 0, 3)), 0.0f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(m.transform().position().z, 1.5f, 0.1f);

    m.SetDestination({5, 0, 1.5f});
    Frames(120);
    EXPECT_NEAR(glm::length(m.transform().position() - glm::vec3(5, 0, 1.5f)), 0.0f, 0.2f);

    m.SetVelocity({1, 0, 0});
    Frames(5);
    // Clearing the path must also cancel a velocity set directly, not just a destination, or the
    // unit would walk on.
    m.ClearPath();
    Frames(60);
    EXPECT_NEAR(glm::length(m.GetVelocity()), 0.0f, 1e-3f);

    m.Warp({-10, 0, -10});
    EXPECT_NEAR(glm::length(m.transform().position() - glm::vec3(-10, 0, -10)), 0.0f, 0.05f);
}

TEST_F(UnitMoverTest, TurnsTowardItsTargetByAtMostItsRotationSpeed) {
    UnitMover& m = Mover(6.0f, 1.0f, 360.0f);
    // The target is exactly behind, 180 degrees away. At 7.2 degrees a frame, 24 frames turn 172.8
    // and leave 7.2; the 25th closes the gap without overshooting.
    UnitCore& behind = Unit("Behind", {0, 0, -5});
    m.OnUnitSensed(&behind);
    const float dt = 0.02f; // 7.2 degrees a frame
    Frames(24, dt);
    EXPECT_NEAR(math::Angle(m.transform().rotation(), math::LookRotation({0, 0, -1})), 7.2f, 0.05f);
    Frames(1, dt);
    EXPECT_NEAR(math::Angle(m.transform().rotation(), math::LookRotation({0, 0, -1})), 0.0f, 0.05f);
}

TEST_F(UnitMoverTest, TurnsTheShortWayAcrossTheRearAndRightsATiltedBody) {
    struct Case {
        const char* name;
        float fromYaw, toYaw; ///< degrees; the short way between them is 20 degrees
        float tilt;           ///< degrees about x before the turn
    };
    // Between 170 and -170 plain subtraction gives 340 degrees, so a turn that did not wrap would
    // go round the long side. The third row has no wrap in it, and the last adds a tilt that must
    // vanish during the same turn.
    const Case cases[] = {{"across the rear, leftward", 170.0f, -170.0f, 0.0f},
                          {"across the rear, rightward", -170.0f, 170.0f, 0.0f},
                          {"across the front", 10.0f, -10.0f, 0.0f},
                          {"tilted", 170.0f, -170.0f, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        UnitMover& m = Mover(6.0f, 1.0f, 100.0f); // 10 degrees a frame of 0.1 s
        const float to = glm::radians(c.toYaw);
        UnitCore& target = Unit("Target", {5.0f * std::sin(to), 0, 5.0f * std::cos(to)});
        // The right-hand rotation applies first: the body tilts about its own x axis and is then
        // turned to its heading.
        m.transform().SetRotation(glm::angleAxis(glm::radians(c.fromYaw), math::kUp) *
                                  glm::angleAxis(glm::radians(c.tilt), glm::vec3(1, 0, 0)));
        m.OnUnitSensed(&target);
        const glm::quat facing = math::LookRotation({std::sin(to), 0, std::cos(to)});
        const float before = math::Angle(m.transform().rotation(), facing);
        // An upright start is 20 degrees away. With the 30 degree tilt, heading and tilt combine
        // to about 36, still below the limit.
        ASSERT_LT(before, 40.0f) << "the short way, not round the long side";
        Frames(1, 0.1f);
        // The whole angle shrinks by 10 in one frame even for the tilted body, so heading and tilt
        // share one rotation limit. Five frames allow 50 degrees, enough for the 36 as well.
        EXPECT_NEAR(math::Angle(m.transform().rotation(), facing), before - 10.0f, 0.05f);
        Frames(4, 0.1f);
        EXPECT_NEAR(math::Angle(m.transform().rotation(), facing), 0.0f, 0.05f) << "facing the target, upright";
    }
}

TEST_F(UnitMoverTest, ATargetStraightAboveOrNoTargetAndNoVelocityKeepsTheHeading) {
    UnitMover& m = Mover(6.0f);
    // Directly overhead, the direction has no horizontal part left to define a heading, so the
    // body must keep the one it has, here the identity rotation.
    UnitCore& above = Unit("Above", {0, 4, 0});
    m.OnUnitSensed(&above);
    Frames(10);
    EXPECT_NEAR(math::Angle(m.transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    m.OnUnitSensed(nullptr);
    EXPECT_FALSE(m.lookTarget);
    Frames(10);
    EXPECT_NEAR(math::Angle(m.transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(UnitMoverTest, FollowsTheBrainsChoiceAndTurnsAlongTheVelocityWithoutOne) {
    Floor();
    // Ten times the usual rotation speed, so that the few frames below are enough to finish each
    // turn.
    UnitMover& m = Mover(6.0f, 1.0f, 3600.0f);
    UnitCore& target = Unit("Target", {0, 0, -5});
    auto* brain = m.GetComponent<BaseBrain>();
    // Raised on the brain rather than passed to the mover, which proves that the mover subscribed
    // to it when it was created.
    brain->UnitSensedEvent.Raise(&target);
    EXPECT_EQ(m.lookTarget.get(), &target.gameObject());
    Frames(1);
    m.SetVelocity({1, 0, 0});
    Frames(10);
    // Walking sideways, it still faces the target.
    ASSERT_GT(m.transform().position().x, 0.3f);
    // The direction is measured afresh because the mover has walked away from the origin, and its
    // height is dropped because the body turns only about the vertical.
    glm::vec3 toTarget = target.transform().position() - m.transform().position();
    toTarget.y = 0.0f;
    EXPECT_NEAR(math::Angle(m.transform().rotation(), math::LookRotation(glm::normalize(toTarget))), 0.0f, 2.0f);
    // A null unit clears the look target, and the heading falls back to the velocity, still along
    // +x.
    brain->UnitSensedEvent.Raise(nullptr);
    Frames(3);
    EXPECT_NEAR(math::Angle(m.transform().rotation(), math::LookRotation({1, 0, 0})), 0.0f, 2.0f);
}

} // namespace
} // namespace br::game::test
