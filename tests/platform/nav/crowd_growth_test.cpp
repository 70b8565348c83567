// The crowd makes room for every agent a scene brings, and an agent it cannot take is announced.
#include "NavTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace br {
namespace {

using navtest::kDt;
using navtest::NavScene;

// Agents in a grid of rows 2 apart, ten deep, at the west end of a wide ground, from z = `z0` north.
std::vector<NavMeshAgent*> Squad(NavScene& s, int count, float z0) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        const float x = -38.0f + static_cast<float>(i / 20) * 2.0f;
        const float z = z0 + static_cast<float>(i % 20) * 2.0f;
        NavMeshAgent& a = s.Agent({x, 0.0f, z}, "agent" + std::to_string(i));
        a.speed = 4.0f;
        agents.push_back(&a);
    }
    return agents;
}

TEST(NavigationCrowd, FourHundredAgentsAllJoinAndWalkPastTheStartingCapacity) {
    NavScene s; // the default crowd starts with room for 256
    s.Box("ground", {0.0f, -0.5f, 0.0f}, {80.0f, 1.0f, 80.0f}, NavSourceArea::Walkable);
    ASSERT_TRUE(s.Build());
    std::vector<std::string> refused;
    s.nav.AgentRefused.Subscribe([&refused](const std::string& line) { refused.push_back(line); });

    std::vector<NavMeshAgent*> agents = Squad(s, 200, -38.0f);
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination(a->transform().position() + glm::vec3(30, 0, 0)));
    for (int f = 0; f < 30; ++f) s.world.Step(kDt);
    // The rest join while the first ones walk: the crowd grows under them.
    std::vector<NavMeshAgent*> late = Squad(s, 200, 0.5f); // a second block, north of the first
    agents.insert(agents.end(), late.begin(), late.end());
    for (NavMeshAgent* a : late) ASSERT_TRUE(a->SetDestination(a->transform().position() + glm::vec3(30, 0, 0)));

    std::vector<glm::vec3> start;
    for (NavMeshAgent* a : agents) start.push_back(a->transform().position());
    for (int f = 0; f < 720; ++f) s.world.Step(kDt); // 30 units at 4 per second, and room to spare

    EXPECT_TRUE(refused.empty()) << refused.front();
    EXPECT_EQ(s.nav.crowdAgentCount(), 400);
    EXPECT_GE(s.nav.crowdCapacity(), 400);
    // A packed crowd may leave one or two jostling short of the goal; none stands where it began.
    int stood = 0;
    for (std::size_t i = 0; i < agents.size(); ++i)
        if (agents[i]->transform().position().x - start[i].x < 10.0f) ++stood;
    EXPECT_EQ(stood, 0) << "every agent, early or late, walked east";
}

TEST(NavigationCrowd, AnAgentPastTheLimitIsAnnouncedAndStandsWhileTheOthersWalk) {
    NavWorldSettings settings;
    settings.maxAgents = 2;
    settings.agentLimit = 3;
    NavScene s(settings);
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    std::vector<std::string> refused;
    s.nav.AgentRefused.Subscribe([&refused](const std::string& line) { refused.push_back(line); });

    NavMeshAgent& first = s.Agent({-8.0f, 0.0f, -2.0f}, "first");
    ASSERT_TRUE(first.SetDestination({-8.0f, 0.0f, 6.0f}));
    s.Agent({-10.0f, 0.0f, 0.0f}, "second");
    s.Agent({-12.0f, 0.0f, 0.0f}, "third"); // the crowd grows from 2 to its limit of 3 here
    EXPECT_TRUE(refused.empty());
    NavMeshAgent& fourth = s.Agent({-12.0f, 0.0f, 4.0f}, "fourth");

    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], "navigation: 'fourth' cannot walk: the crowd is full (3 agents, the navigation world's limit)");
    EXPECT_FALSE(fourth.isOnNavMesh());
    EXPECT_FALSE(fourth.SetDestination({8.0f, 0.0f, 0.0f}));
    for (int f = 0; f < 240; ++f) s.world.Step(kDt);
    EXPECT_NEAR(first.transform().position().z, 6.0f, 0.2f) << "the walk begun before the growth ends at its goal";
    EXPECT_EQ(s.nav.crowdAgentCount(), 3);
}

} // namespace
} // namespace br
