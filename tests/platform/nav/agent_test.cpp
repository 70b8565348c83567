/*
 * Walks navigation agents through a small level with one wall and a gap at each end, and checks
 * where they go, when they stop and what they report. A test usually adds the ground and wall,
 * builds the mesh, creates agents and then steps frames, because an agent joins the crowd only
 * once there is a mesh near it. Destinations, warps and switching objects on or off take effect on
 * the agent's reported state at once, while movement needs frames. Extremes gathered during a run
 * catch a path through a forbidden place that the final position would hide.
 */
#include "NavTestScene.h"

#include "platform/core/Logger.h"
#include "platform/math/MathUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace br {
namespace {

using navtest::Flat;
using navtest::InWall;
using navtest::NavScene;

// Closest the agent's centre comes to the wall box (horizontal distance).
float DistanceToWall(const glm::vec3& p) {
    // Inside the wall's extent along an axis the distance on that axis is 0. A point at x 2, z 8
    // is 1.5 and 1 away, about 1.8 in all.
    const float dx = std::max(std::abs(p.x) - 0.5f, 0.0f);
    const float dz = std::max(std::abs(p.z) - 7.0f, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

TEST(NavMeshAgent, WalksAroundTheWallAndStopsAtItsStoppingDistance) {
    struct Case {
        float stoppingDistance;
        float expectedGap; // how far short of the goal it ends, within 0.25
    };
    // Both cases build their own scene, so no path or crowd state carries over from one to the
    // other.
    for (const Case c : {Case{0.0f, 0.0f}, Case{2.0f, 2.0f}}) {
        SCOPED_TRACE(c.stoppingDistance);
        NavScene s;
        s.AddGroundAndWall();
        ASSERT_TRUE(s.Build());
        NavMeshAgent& a = s.Agent({-8.0f, 0.0f, 2.0f});
        a.stoppingDistance = c.stoppingDistance;
        const glm::vec3 goal{8.0f, 0.0f, 2.0f};
        ASSERT_TRUE(a.SetDestination(goal));
        EXPECT_TRUE(a.hasPath());

        float nearestWall = 1e9f, farthestZ = 0.0f;
        // Returning hasPath() ends the run on arrival; the 20 seconds are just an upper limit, and
        // the check after it tells which of the two happened.
        s.Run(20.0f, [&] {
            const glm::vec3 p = a.transform().position();
            nearestWall = std::min(nearestWall, DistanceToWall(p));
            farthestZ = std::max(farthestZ, std::abs(p.z));
            return a.hasPath();
        });
        EXPECT_FALSE(a.hasPath()) << "never arrived";
        s.Run(1.0f); // brake to a stop
        const glm::vec3 end = a.transform().position();
        EXPECT_NEAR(Flat(end, goal), c.expectedGap, 0.25f);
        EXPECT_NEAR(end.y, 0.0f, 0.1f) << "walks on top of the ground";
        EXPECT_GT(farthestZ, 7.0f) << "went through the gap at the wall's end";
        EXPECT_GT(nearestWall, 0.2f) << "kept its body clear of the wall";
        EXPECT_LT(glm::length(a.velocity()), 0.05f);
        EXPECT_FLOAT_EQ(a.remainingDistance(), 0.0f);
    }
}

TEST(NavMeshAgent, ReportsRemainingDistanceAlongThePathNotTheStraightLine) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-3.0f, 0.0f, 0.0f});
    ASSERT_TRUE(a.SetDestination({3.0f, 0.0f, 0.0f}));
    // Six frames at no more than 3.5 units a second use up at most 0.35 of the path, so the bounds
    // can stay close to its full length.
    s.Run(0.1f);
    // Round the wall's end: at least 2 x sqrt(3² + 7²) ≈ 15.2, far above the straight 6.
    EXPECT_GT(a.remainingDistance(), 14.5f);
    EXPECT_LT(a.remainingDistance(), 17.5f);
}

TEST(NavMeshAgent, SwitchingABlockerOnMidWalkReroutesItAroundTheOtherEnd) {
    NavScene s;
    s.AddGroundAndWall();
    // The blocker exists when the mesh is built but is inactive, so the gap starts open and must
    // be closed later at run time.
    NavMeshObstacle& blocker = s.GapBlocker(8.5f); // covers x -1.5..1.5, z 7..10
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-8.0f, 0.0f, 2.0f});
    const glm::vec3 goal{8.0f, 0.0f, 2.0f};
    ASSERT_TRUE(a.SetDestination(goal));

    // Heading for the near (+z) gap until the blocker closes it.
    s.Run(10.0f, [&] { return a.transform().position().x < -4.0f; });
    // Makes sure the detour is real: had the agent chosen the -z gap from the start, the rest
    // would prove nothing.
    ASSERT_GT(a.transform().position().z, 3.0f) << "was walking to the +z gap";
    blocker.gameObject().SetActive(true);

    bool enteredBlocker = false;
    float lowestZ = 1e9f;
    s.Run(25.0f, [&] {
        const glm::vec3 p = a.transform().position();
        // The blocker's box is widened by 0.3, so the agent's centre may not come within |x| < 1.8
        // and z > 6.7. Checking this in every frame catches a shortcut through a corner.
        enteredBlocker |= std::abs(p.x) < 1.5f + 0.3f && p.z > 7.0f - 0.3f;
        lowestZ = std::min(lowestZ, p.z);
        return a.hasPath();
    });
    EXPECT_TRUE(blocker.carved());
    EXPECT_FALSE(enteredBlocker);
    EXPECT_LT(lowestZ, -7.0f) << "went round by the -z gap";
    EXPECT_LT(Flat(a.transform().position(), goal), 0.3f);
}

TEST(NavMeshAgent, StopsAtTheNearestReachablePointWhenBlockersCloseEveryWay) {
    NavScene s;
    s.AddGroundAndWall();
    NavMeshObstacle& top = s.GapBlocker(8.5f, "top");
    NavMeshObstacle& bottom = s.GapBlocker(-8.5f, "bottom");
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-8.0f, 0.0f, 2.0f});
    ASSERT_TRUE(a.SetDestination({8.0f, 0.0f, 2.0f}));
    // Lets the agent set off first, so the closed gaps have to interrupt a walk already under way.
    s.Run(0.5f);
    top.gameObject().SetActive(true);
    bottom.gameObject().SetActive(true);

    float highestX = -1e9f;
    s.Run(20.0f, [&] {
        highestX = std::max(highestX, a.transform().position().x);
        // Runs the full 20 seconds whatever the path does, so that a late crossing or a restless
        // agent would still be noticed.
        return true;
    });
    EXPECT_LT(highestX, -0.5f) << "never crossed to the goal's side";
    const glm::vec3 end = a.transform().position();
    // The wall's near face is at x = -0.5, so this leaves 1.5 units for the clearance an agent
    // keeps.
    EXPECT_GT(end.x, -2.0f) << "ended pressed against the wall, nearest the goal";
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    EXPECT_FALSE(a.hasPath());
}

TEST(NavMeshAgent, ScriptVelocitySlidesAlongTheWallUntilThePathIsReset) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-3.0f, 0.0f, -3.0f});
    // A velocity set by script needs no destination, and so the agent reports no path while it
    // moves.
    a.SetVelocity({3.0f, 0.0f, 3.0f}); // diagonally into the wall
    EXPECT_EQ(a.velocity(), glm::vec3(3.0f, 0.0f, 3.0f)) << "applies at once";
    EXPECT_FALSE(a.hasPath());

    float highestX = -1e9f;
    s.Run(1.5f, [&] {
        highestX = std::max(highestX, a.transform().position().x);
        return true;
    });
    const glm::vec3 p = a.transform().position();
    EXPECT_LT(highestX, -0.5f) << "never entered the wall";
    // The mesh keeps one radius from the wall and the crowd's steering another from the mesh edge.
    EXPECT_GT(p.x, -2.0f) << "reached the wall";
    // From z = -3 at 3 units a second, 1.5 seconds could bring it to 1.5 at most. Passing 0.5
    // shows that the wall took away the x part and left most of the motion along it.
    EXPECT_GT(p.z, 0.5f) << "slid along it";

    // ResetPath must end a script velocity too. One second is left for braking, then two positions
    // half a second apart show that it stands still.
    a.ResetPath();
    s.Run(1.0f);
    const glm::vec3 stopped = a.transform().position();
    s.Run(0.5f);
    EXPECT_LT(glm::distance(stopped, a.transform().position()), 0.01f);
}

TEST(NavMeshAgent, ResetPathBrakesToAStopAndForgetsTheDestination) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-8.0f, 0.0f, 2.0f});
    // Set here because the braking time worked out below depends on it.
    a.acceleration = 8.0f;
    ASSERT_TRUE(a.SetDestination({8.0f, 0.0f, 2.0f}));
    s.Run(1.0f);
    // The agent has to be moving well, or the later check for a standstill would pass trivially.
    ASSERT_GT(glm::length(a.velocity()), 2.0f);
    a.ResetPath();
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.hasDestination());
    EXPECT_FLOAT_EQ(a.remainingDistance(), 0.0f);
    s.Run(0.6f); // 3.5 / 8 = 0.44 s of braking
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    const glm::vec3 p = a.transform().position();
    s.Run(1.0f);
    EXPECT_LT(glm::distance(p, a.transform().position()), 0.01f);
}

TEST(NavMeshAgent, WarpPlacesItAtOnceOnTheNearestMeshPoint) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-8.0f, 0.0f, 2.0f});
    ASSERT_TRUE(a.SetDestination({8.0f, 0.0f, 2.0f}));
    s.Run(0.5f);

    // No frame is run between the warp and the checks, so the position, path and velocity must
    // change within the call.
    ASSERT_TRUE(a.Warp({5.0f, 0.0f, -5.0f}));
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5.0f, 0.0f, -5.0f)), 0.05f) << "before any frame";
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
    s.Run(0.5f);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5.0f, 0.0f, -5.0f)), 0.05f) << "and stays";

    // Into the wall: put beside it instead.
    ASSERT_TRUE(a.Warp({0.0f, 0.0f, 0.0f}));
    // A negative margin grows the box, here to |x| < 0.7 and |z| < 7.2, so the agent must stand
    // clear of the wall and not merely on its face.
    EXPECT_FALSE(InWall(a.transform().position(), -0.2f));
    EXPECT_LT(Flat(a.transform().position(), {0.0f, 0.0f, 0.0f}), 1.5f);

    // Far from any ground: refused, nothing moves.
    const glm::vec3 before = a.transform().position();
    // A refused warp must return false before it changes the position, which is therefore compared
    // exactly.
    EXPECT_FALSE(a.Warp({60.0f, 0.0f, 0.0f}));
    EXPECT_EQ(a.transform().position(), before);
}

TEST(NavMeshAgent, MovingItsObjectByHandPlacesTheAgentThere) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-8.0f, 0.0f, 2.0f});
    ASSERT_TRUE(a.SetDestination({-8.0f, 0.0f, -8.0f}));
    s.Run(0.3f);
    // Writes the transform directly, to the far side of the wall, without telling the agent. The
    // agent has to notice the difference in the following frames and adopt the new place instead
    // of pulling the object back.
    a.transform().SetPosition({6.0f, 0.0f, 4.0f});
    s.Run(0.5f);
    EXPECT_LT(Flat(a.transform().position(), {6.0f, 0.0f, 4.0f}), 0.05f);
    EXPECT_FALSE(a.hasPath()) << "a move by hand drops the path, like a warp";
}

TEST(NavMeshAgent, LeavesTheCrowdWhenDeactivatedAndRejoinsWhereItsObjectIs) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-8.0f, 0.0f, 2.0f});
    NavMeshAgent& other = s.Agent({-8.0f, 0.0f, -4.0f}, "other");
    ASSERT_TRUE(a.SetDestination({8.0f, 0.0f, 2.0f}));
    s.Run(0.5f);
    ASSERT_EQ(s.nav.crowdAgentCount(), 2);

    // Leaving the crowd happens inside SetActive, so the count drops with no frame in between.
    a.gameObject().SetActive(false);
    EXPECT_EQ(s.nav.crowdAgentCount(), 1);
    EXPECT_FALSE(a.isOnNavMesh());
    a.transform().SetPosition({6.0f, 0.0f, -6.0f});
    s.Run(0.5f);
    // Exact equality holds because nothing writes the position of an object whose agent has left
    // the crowd.
    EXPECT_EQ(a.transform().position(), glm::vec3(6.0f, 0.0f, -6.0f)) << "nothing drives an inactive agent";

    // Rejoining uses the object's present position, not the place where the agent left the crowd.
    a.gameObject().SetActive(true);
    EXPECT_EQ(s.nav.crowdAgentCount(), 2);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath()) << "the old walk does not resume";
    s.Run(0.5f);
    EXPECT_LT(Flat(a.transform().position(), {6.0f, 0.0f, -6.0f}), 0.05f);

    // A new walk shows that the rejoined agent is fully driven again and not just counted.
    ASSERT_TRUE(a.SetDestination({6.0f, 0.0f, 6.0f}));
    s.Run(8.0f, [&] { return a.hasPath(); });
    EXPECT_LT(Flat(a.transform().position(), {6.0f, 0.0f, 6.0f}), 0.3f);
    // The second agent stayed in the crowd throughout, and the first one's leaving and returning
    // must not have moved it.
    EXPECT_LT(Flat(other.transform().position(), {-8.0f, 0.0f, -4.0f}), 0.05f);
}

TEST(NavMeshAgent, ACopyOfAWalkingAgentIsAnAgentOfItsOwn) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    NavMeshAgent& a = s.Agent({-8.0f, 0.0f, 2.0f});
    a.speed = 2.0f;
    ASSERT_TRUE(a.SetDestination({8.0f, 0.0f, 2.0f}));
    s.Run(0.5f);
    // Copies the agent in mid-walk. Its settings, such as the speed of 2, come along, but its
    // place in the crowd and its path must not, or two objects would be driven by one crowd entry.
    GameObject& copy = s.world.Instantiate(a.gameObject(), glm::vec3(6.0f, 0.0f, -6.0f), glm::quat(1, 0, 0, 0));
    auto* b = copy.GetComponent<NavMeshAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(s.nav.crowdAgentCount(), 2);
    EXPECT_FLOAT_EQ(b->speed, 2.0f);
    EXPECT_FALSE(b->hasPath());
    EXPECT_TRUE(a.hasPath());
    // The way round the wall is about 19 units, some 9.5 seconds at speed 2, so 15 seconds leave
    // room to arrive.
    s.Run(15.0f, [&] { return a.hasPath(); });
    EXPECT_LT(Flat(a.transform().position(), {8.0f, 0.0f, 2.0f}), 0.3f) << "the original walks on";
    EXPECT_LT(Flat(b->transform().position(), {6.0f, 0.0f, -6.0f}), 0.05f) << "the copy stands where it was put";
}

TEST(NavMeshAgent, AgentsMadeBeforeTheMeshJoinWhenItIsBuilt) {
    NavScene s;
    s.AddGroundAndWall();
    // Half a unit above the ground, which is close enough to the mesh for the agent to be set down
    // on it.
    NavMeshAgent& a = s.Agent({-8.0f, 0.5f, 2.0f});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({8.0f, 0.0f, 2.0f}));
    // Building the mesh takes in the agents that are waiting, so the checks that follow need no
    // frame.
    ASSERT_TRUE(s.Build());
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(a.transform().position().y, 0.0f, 0.1f) << "set down on the ground";
    EXPECT_TRUE(a.SetDestination({8.0f, 0.0f, 2.0f}));
}

TEST(NavMeshAgent, RefusesDestinationsFarFromTheMeshAndAgentsOffIt) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    NavMeshAgent& onGround = s.Agent({-8.0f, 0.0f, 2.0f});
    EXPECT_FALSE(onGround.SetDestination({80.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(onGround.hasPath());
    // It is 20 units above the ground, too far to be placed on the mesh, so it stays outside the
    // crowd.
    NavMeshAgent& floating = s.Agent({-8.0f, 20.0f, 2.0f}, "floating");
    EXPECT_FALSE(floating.isOnNavMesh());
    EXPECT_FALSE(floating.SetDestination({8.0f, 0.0f, 2.0f}));
    s.Run(0.5f);
    // An agent off the mesh is not driven, so its object keeps the exact position it was given.
    EXPECT_EQ(floating.transform().position(), glm::vec3(-8.0f, 20.0f, 2.0f));
}

TEST(NavMeshAgent, TurnsItsBodyAlongItsWalkOnlyWhenAskedTo) {
    for (const bool turn : {true, false}) {
        SCOPED_TRACE(turn);
        NavScene s;
        s.AddGroundAndWall();
        ASSERT_TRUE(s.Build());
        NavMeshAgent& a = s.Agent({-8.0f, 0.0f, -5.0f});
        a.updateRotation = turn;
        a.angularSpeed = 360.0f;
        // At 360 degrees a second the quarter turn takes 0.25 seconds, half of the run that
        // follows.
        a.SetVelocity({-3.0f, 0.0f, 0.0f}); // toward -x: a quarter turn from the +z it starts facing
        s.Run(0.5f);
        const glm::vec3 f = a.transform().forward();
        if (turn) EXPECT_LT(glm::distance(f, glm::vec3(-1.0f, 0.0f, 0.0f)), 0.01f);
        else EXPECT_LT(glm::distance(f, glm::vec3(0.0f, 0.0f, 1.0f)), 1e-5f);
    }
}

TEST(NavMeshAgent, ReadsSpeedChangesMadeWhileWalking) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    // The line z = -8.5 passes through the middle of the gap between -7 and -10, so the walk is
    // straight and no corner slows the agent while its speed is measured.
    NavMeshAgent& a = s.Agent({-12.0f, 0.0f, -8.5f});
    // At 100 units per second squared, 3.5 is reached in 0.035 seconds, so the checks see the
    // steady speed and not the climb towards it.
    a.acceleration = 100.0f;
    ASSERT_TRUE(a.SetDestination({12.0f, 0.0f, -8.5f}));
    s.Run(0.5f);
    EXPECT_NEAR(glm::length(a.velocity()), 3.5f, 0.1f);
    a.speed = 1.5f;
    s.Run(0.2f);
    EXPECT_NEAR(glm::length(a.velocity()), 1.5f, 0.1f);
    // Unlike ResetPath, this holds the agent in place and keeps its path.
    a.isStopped = true;
    s.Run(0.2f);
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    EXPECT_TRUE(a.hasPath()) << "stopped, not reset";
}

TEST(NavMeshAgent, WithoutANavigationWorldAgentsAndBlockersSaySoOnceAndStayPut) {
    // A plain world instead of NavScene, because that one adds the navigation service whose
    // absence is tested here.
    World world;
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the previous sink has to be put back
    // before that vector goes out of scope.
    auto previous = Logger::SetSink([&](const std::string& m, LogLevel, const Object*) { lines.push_back(m); });
    GameObject& walker = world.CreateObject("Walker");
    walker.transform().SetPosition({1.0f, 0.0f, 2.0f});
    auto* agent = walker.AddComponent<NavMeshAgent>();
    world.CreateObject("Crate").AddComponent<NavMeshObstacle>();
    // Switching the walker off and on gives it a second chance to complain, and the log must still
    // hold a single message from it.
    walker.SetActive(false);
    walker.SetActive(true);
    EXPECT_FALSE(agent->SetDestination({5.0f, 0.0f, 5.0f}));
    EXPECT_FALSE(agent->Warp({5.0f, 0.0f, 5.0f}));
    agent->SetVelocity({1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) world.Step(navtest::kDt);
    Logger::SetSink(previous);
    // Comparing the whole list checks the wording, the order and that the refused calls and the
    // five frames added no further lines.
    EXPECT_EQ(lines, (std::vector<std::string>{"NavMeshAgent on 'Walker' stays inert: its world has no NavigationWorld",
                                               "NavMeshObstacle on 'Crate' stays inert: its world has no NavigationWorld"}));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(walker.transform().position(), glm::vec3(1.0f, 0.0f, 2.0f));
}

} // namespace
} // namespace br
