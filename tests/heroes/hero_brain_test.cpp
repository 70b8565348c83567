#include "HeroesFixture.h"

#include "platform/math/MathUtil.h"

namespace br::game::test {
namespace {

struct HeroBrainTest : HeroesFixture {
    void SetUp() override {
        HeroesFixture::SetUp();
        Floor();
    }
    static void ExpectOnTheGroundAt(const NavMeshAgent& agent, glm::vec2 xz) {
        ASSERT_TRUE(agent.hasDestination());
        const glm::vec3 d = agent.destination();
        EXPECT_NEAR(d.x, xz.x, 0.05f);
        EXPECT_NEAR(d.z, xz.y, 0.05f);
        EXPECT_NEAR(d.y, 0.0f, 0.25f);
    }
};

TEST_F(HeroBrainTest, CloseToTheLeaderAFollowerStopsAtTheNearFaceOfAWallBeforeItsSlot) {
    // The leader at the origin, the slot 2 units behind it at (0, 0, -2); a wall across the way
    // from the follower to the slot, its near face at x = 1.1.
    Wall("Wall", {1, 0.5f, -2}, {0.2f, 3, 2});
    struct Case {
        const char* name;
        glm::vec3 follower;
        glm::vec2 destination;
    };
    const Case cases[] = {
        {"2.8 units from the leader: the wall's near face", {2, 0, -2}, {1.1f, -2}},
        {"4.5 units from the leader: the slot itself, its agent finds the way", {4, 0, -2}, {0, -2}},
    };
    TestHero leader = Hero("Leader");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHero follower = Hero(c.name, {.at = c.follower});
        follower.brain->SetFollowTarget(leader.core, {0, 0, -2});
        Frames(1);
        ExpectOnTheGroundAt(*follower.mover->navAgent(), c.destination);
        world->Destroy(follower.object());
        Frames(1);
    }
}

TEST_F(HeroBrainTest, TheSlotTurnsWithTheLeaderAndLeadsItByItsVelocity) {
    TestHero leader = Hero("Leader", {.moveSpeed = 3.0f, .freeSpeed = 3.0f});
    leader.object().transform().SetRotation(math::Euler({0, 90, 0})); // facing +x
    TestHero follower = Hero("Follower", {.at = {0, 0, 6}});
    Frames(1);
    leader.mover->SetVelocity({1, 0, 0}); // 3 units a second along its heading
    follower.brain->SetFollowTarget(leader.core, {0, 0, -2}); // behind it: toward -x
    Frames(1);
    // Read where the leader stood when the follower aimed: the agents move after the brains.
    ExpectOnTheGroundAt(*follower.mover->navAgent(), {-2 + 3, 0});
}

TEST_F(HeroBrainTest, TheLeaderHasNoFollowTargetAndItsBrainSendsItNowhere) {
    TestHero leader = Hero("Leader");
    TestHero follower = Hero("Follower", {.at = {3, 0, 3}});
    follower.brain->SetFollowTarget(leader.core, {-2, 0, 0});
    Frames(3);
    EXPECT_TRUE(follower.mover->navAgent()->hasDestination());
    EXPECT_FALSE(leader.mover->navAgent()->hasDestination());

    // The party hands the lead over: the former follower stops following.
    follower.brain->SetFollowTarget(nullptr, glm::vec3(0.0f));
    follower.mover->ClearPath();
    Frames(3);
    EXPECT_FALSE(follower.mover->navAgent()->hasDestination());
}

} // namespace
} // namespace br::game::test
