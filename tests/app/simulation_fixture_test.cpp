// Physics and walking agents together, in a scene loaded from a content fixture the way the game
// loads its levels: ground and a wall for the walkable mesh, a trigger gate, a blocker switched on
// by the test, and a walking agent with a kinematic body.
#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "app/GameSession.h"
#include "platform/content/ContentLibrary.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/StandardServices.h"

#include <gtest/gtest.h>

namespace br {
namespace {

class ContactCounter : public Behaviour {
    BR_COMPONENT(ContactCounter)
public:
    int contacts = 0;
    void OnTriggerEnter(Component&) override { ++contacts; }
};

struct Walkway : ::testing::Test {
    std::unique_ptr<ContentLibrary> content;
    std::unique_ptr<World> world;

    void SetUp() override {
        app::RegisterEverything();
        TypeRegistry::Get().Register<ContactCounter>();
        content = ContentLibrary::Load(BR_SOURCE_DIR "/tests/app/fixtures/walkway");
        ASSERT_TRUE(content->ok()) << (content->errors().empty() ? "" : content->errors()[0].ToString());
        world = std::make_unique<World>();
        StandardServiceOptions services;
        services.layers = LayerCollisionMatrix::FromMasks(content->project().collisionMatrix);
        services.console = ConsoleKind::Memory;
        AddStandardServices(*world, services);
        app::AddGameServices(*world);
        world->SetBuildList(app::PlayableScenes(*content));
        ASSERT_TRUE(world->LoadScene(0));
        ASSERT_EQ(world->lastLoadError(), "");
    }
    void TearDown() override { world.reset(); }
    GameObject& Get(const char* name) { return *world->Find(name); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) world->Step(1.0f / 60.0f);
    }
};

TEST_F(Walkway, TheWalkerGoesAroundTheWallAndThroughTheGateOnce) {
    auto* agent = Get("Walker").GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    float closestToWall = 100.0f;
    for (int i = 0; i < 60 * 12; ++i) {
        world->Step(1.0f / 60.0f);
        const glm::vec3 p = Get("Walker").transform().position();
        if (std::abs(p.z) < 6.0f) closestToWall = std::min(closestToWall, std::abs(p.x));
    }
    const glm::vec3 end = Get("Walker").transform().position();
    EXPECT_NEAR(end.x, 8.0f, 0.5f);
    EXPECT_NEAR(end.z, 0.0f, 0.5f);
    EXPECT_GT(closestToWall, 0.5f); // never through the wall's thickness
    EXPECT_EQ(Get("Gate").GetComponent<ContactCounter>()->contacts, 1);
}

TEST_F(Walkway, ABlockerSwitchedOnMidWalkKeepsTheWalkerOutOfItsBox) {
    auto* agent = Get("Walker").GetComponent<NavMeshAgent>();
    Get("Walker").transform().SetPosition({2, 0, 0}); // past the wall already
    Run(0.1f);
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    Run(0.3f);
    Get("Blocker").SetActive(true); // a fence right across the way
    bool entered = false;
    for (int i = 0; i < 60 * 6; ++i) {
        world->Step(1.0f / 60.0f);
        const float x = Get("Walker").transform().position().x;
        entered |= x > 3.5f && x < 4.5f;
    }
    EXPECT_FALSE(entered);
    EXPECT_LT(Get("Walker").transform().position().x, 4.0f);
    EXPECT_EQ(Get("Gate").GetComponent<ContactCounter>()->contacts, 0);
}

} // namespace
} // namespace br
