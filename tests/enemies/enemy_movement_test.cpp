/*
 * Checks where an enemy heads while it chases, after it loses its target, and while it patrols.
 * The tests hold the enemy still, by zero speed or by not letting it walk, and move it or the hero
 * by hand, so distances are exact and the brain's decisions show in the agent's destination and
 * the brain's own counters. A moved object has its effect in the next frame, which is why a step
 * follows before the checks.
 */
#include "EnemiesFixture.h"

namespace br::game::test {
namespace {

// The four points lie 8 from the origin, so the origin is equally near to all of them and can test
// how ties are settled.
const std::vector<glm::vec3> kSquare = {{-8, 0, 0}, {0, 0, 8}, {8, 0, 0}, {0, 0, -8}};

struct EnemyMovementTest : EnemiesFixture {
    void SetUp() override {
        EnemiesFixture::SetUp();
        Floor();
    }
    static void Put(TestEnemy& e, const glm::vec3& at) { e.object().transform().SetPosition(at); }
};

TEST_F(EnemyMovementTest, InsideApproachDistanceThePathIsClearedOnceAndTheChaseResumesBeyondIt) {
    // At zero speed the enemy stays at the origin, so moving the hero alone takes it inside the
    // approach distance of 2 and out again.
    TestEnemy e = Enemy("Troll", {.approachDistance = 2.0f, .speed = 0.0f});
    UnitCore& hero = Unit("Hero", {5, 0, 0}, kHeroLayer);
    e.brain->SetTarget(&hero);
    Frames(1);
    EXPECT_TRUE(e.brain->isChasing());
    ExpectHeadingTo(*e.agent(), {5, 0, 0});

    hero.transform().SetPosition({1.5f, 0, 0});
    Frames(1);
    EXPECT_FALSE(e.agent()->hasDestination());
    EXPECT_TRUE(e.brain->pathCleared);
    e.agent()->SetDestination({-5, 0, 0}); // were it cleared again, this would go
    Frames(3);
    ExpectHeadingTo(*e.agent(), {-5, 0, 0});

    hero.transform().SetPosition({0, 0, 6});
    Frames(1);
    ExpectHeadingTo(*e.agent(), {0, 0, 6});
    EXPECT_FALSE(e.brain->pathCleared);
    EXPECT_EQ(e.brain->lastDestination, glm::vec3(0, 0, 6));
}

TEST_F(EnemyMovementTest, ALostTargetIsSoughtWhereLastSeenThenTheEnemyGoesBackToItsRouteOrHome) {
    struct Case {
        const char* name;
        bool route;
        glm::vec3 then; // where it heads once it gives up
        int waypoint;
    };
    const Case cases[] = {
        {"with a route: the waypoint nearest to it", true, {0, 0, 8}, 1},
        {"without a route: home", false, {-8, 0, 0}, 0},
    };
    const float dt = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* route = c.route ? &Route(kSquare, 0.5f).transform() : nullptr;
        TestEnemy e = Enemy("Troll", {.at = {-8, 0, 0}, .speed = 0.0f, .route = route});
        UnitCore& hero = Unit("Hero", {3, 0, 5}, kHeroLayer);
        Frames(1, dt);
        e.brain->SetTarget(&hero);
        Frames(1, dt);
        e.brain->SetTarget(nullptr); // as a pulse that carries no target does
        hero.transform().SetPosition({20, 0, 20});
        Frames(1, dt);
        EXPECT_TRUE(e.brain->isChasing());
        ExpectHeadingTo(*e.agent(), {3, 0, 5});

        // 1 s near the spot, 1 s away (the countdown waits), 1 s near again: 2 s near in all.
        Put(e, {3, 0, 5.5f});
        Frames(4, dt);
        Put(e, {3, 0, 8});
        Frames(4, dt);
        Put(e, {3, 0, 5.5f});
        // The spot 0.5 away counts as near and the one 3 away does not. Four frames of 0.25 make
        // each stay one second, so the two near stays use up exactly the two-second delay.
        Frames(4, dt);
        EXPECT_TRUE(e.brain->isChasing()); // exactly 0 left: not yet below it
        Frames(1, dt);
        EXPECT_FALSE(e.brain->isChasing());
        EXPECT_EQ(e.brain->currentChaseWaitDelay, e.brain->chaseWaitDelay);
        // From (3, 0, 5.5) waypoint 1 is about 3.9 away and waypoint 2 about 7.4, so the patrol
        // resumes at 1 and not at the 0 where it began.
        EXPECT_EQ(e.brain->waypointIndex, c.waypoint);
        Frames(1, dt);
        ExpectHeadingTo(*e.agent(), c.then);

        world->Destroy(e.object());
        world->Destroy(hero.gameObject());
        if (route) world->Destroy(route->gameObject());
        Frames(1);
    }
}

TEST_F(EnemyMovementTest, AFourWaypointRouteIsWalkedBackAndForthStayingJustOverEachWaitDelay) {
    PatrolController& route = Route(kSquare, 0.5f);
    const glm::vec3 offset{0, 0, 0.5f};
    TestEnemy e = Enemy("Troll", {.at = kSquare[0] + offset, .walks = false, .route = &route.transform()});
    const float dt = 0.25f;
    std::vector<int> visited;
    // Eight stops are enough to see the route turn round at both ends, at waypoint 3 and again at
    // 0.
    for (int stop = 0; stop < 8; ++stop) {
        const int at = e.brain->waypointIndex;
        visited.push_back(at);
        Put(e, kSquare[static_cast<std::size_t>(at)] + offset); // each walker keeps its offset
        int frames = 0;
        // The limit of twenty frames ends the wait if the index never changes, and the count below
        // then fails.
        while (e.brain->waypointIndex == at && frames < 20) {
            Frames(1, dt);
            ++frames;
        }
        EXPECT_EQ(frames, 3) << "at stop " << stop; // 0.25, 0.5, then 0.75 > 0.5
        EXPECT_EQ(e.brain->currentWaypointDelay, 0.0f);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
    EXPECT_EQ(e.brain->patrolOffset, offset);
}

TEST_F(EnemyMovementTest, TheNearestWaypointIsJudgedByTheWaypointsOwnPlacesAndTheFirstOfEqualsWins) {
    PatrolController& route = Route(kSquare, 0.5f);
    // Starting 16 east of waypoint 0: the walker's own goals are all 16 further east.
    TestEnemy e = Enemy("Troll", {.at = kSquare[0] + glm::vec3(16, 0, 0), .walks = false, .route = &route.transform()});
    Frames(1);
    struct Case {
        glm::vec3 at;
        int nearest;
    };
    // In the second row the offset of 16 would put the walker's goal for waypoint 0 at (8, 0, 0),
    // close by, and its goal for waypoint 2 at (24, 0, 0). Judged by the waypoints themselves, 2
    // is the near one. In the ties the lower index wins.
    const Case cases[] = {
        {{-7, 0, 0}, 0},
        {{7, 0, 0.5f}, 2}, // its own goal for waypoint 0 would be nearer
        {{0, 0, 0}, 0},    // all four alike
        {{5, 0, 5}, 1},    // 1 and 2 alike
        {{1, 0, -6}, 3},
    };
    for (const Case& c : cases) {
        Put(e, c.at);
        EXPECT_EQ(e.brain->NearestWaypointIndex(), c.nearest) << c.at.x << ", " << c.at.z;
    }
}

} // namespace
} // namespace br::game::test
