#include "UnitsFixture.h"

#include "units/BaseBrain.h"

namespace br::game::test {
namespace {

using Names = std::vector<std::string>;

/// A brain that decides nothing, and lets the test block its sensing.
class TestBrain final : public BaseBrain {
    BR_COMPONENT(TestBrain)
public:
    int updates = 0;
    void DoUpdate() override { ++updates; }
    void Block(bool on) { blockSensing = on; }
    void SetTarget(UnitCore* unit) { sensedTarget = unit; } // as an arena or an alert pulse does
};

struct BaseBrainTest : UnitsFixture {
    TestBrain* brain = nullptr;
    UnitSensor* sensor = nullptr;
    std::vector<std::string> events; ///< "none" or the unit's name, per UnitSensedEvent

    /// A brain at the origin whose sensor sees 5 units around it, nearest first.
    TestBrain& Brain(float sensorDelay = 0.1f, BaseBrain::LookPriority priority = BaseBrain::LookPriority::Near) {
        GameObject& g = Object("Brain", {0, 0, 0}, kHeroLayer);
        SphereShape(g, 5.0f);
        sensor = &Sensor(g, Mask(kEnemyLayer), {}, true);
        g.SetActive(false);
        brain = g.AddComponent<TestBrain>();
        brain->unitSensor = sensor;
        brain->sensorDelay = sensorDelay;
        brain->lookPriority = priority;
        g.SetActive(true);
        brain->UnitSensedEvent.Subscribe([this](UnitCore* u) { events.push_back(u ? u->gameObject().name : "none"); });
        return *brain;
    }
    void Away(UnitCore& u) {
        u.transform().SetPosition(u.transform().position() + glm::vec3(100, 0, 0));
    }
};

TEST_F(BaseBrainTest, SearchesOnTheFirstFrameThenOncePerSensorDelay) {
    Brain(0.1f);
    const float dt = 0.03f;
    const float expected[] = {0.1f, 0.07f, 0.04f, 0.01f, 0.1f, 0.07f, 0.04f, 0.01f, 0.1f};
    int searches = 0;
    for (float delay : expected) {
        const glm::vec3 before = sensor->pos;
        sensor->transform().SetPosition(before + glm::vec3(0, 0, 0.001f)); // the eye moves a little every frame
        world->Step(dt);
        EXPECT_NEAR(brain->currentSensorDelay, delay, 1e-5f);
        if (sensor->pos != before) ++searches;
    }
    EXPECT_EQ(searches, 3); // frames 1, 5, 9
    EXPECT_EQ(brain->updates, 9);
}

TEST_F(BaseBrainTest, NearChoosesTheFirstUnitAndFarTheLast) {
    struct Case {
        BaseBrain::LookPriority priority;
        int units;
        const char* chosen;
    };
    const Case cases[] = {{BaseBrain::LookPriority::Near, 3, "A"},
                          {BaseBrain::LookPriority::Far, 3, "C"},
                          {BaseBrain::LookPriority::Near, 1, "A"},
                          {BaseBrain::LookPriority::Far, 1, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "priority " << static_cast<int>(c.priority) << ", units " << c.units);
        NewWorld();
        events.clear();
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < c.units; ++i) Unit(names[i], {1.0f + static_cast<float>(i), 0, 0});
        Brain(0.1f, c.priority);
        Frames(1);
        EXPECT_EQ(events, Names{c.chosen});
        ASSERT_NE(brain->target(), nullptr);
        EXPECT_EQ(brain->target()->gameObject().name, c.chosen);
    }
}

TEST_F(BaseBrainTest, AnnouncesEachChangeOfTargetOnceAndLosingItOnce) {
    UnitCore& a = Unit("A", {2, 0, 0});
    UnitCore& b = Unit("B", {30, 0, 0});
    Brain(0.1f);
    const float dt = 0.11f; // every frame searches
    world->Step(dt);
    EXPECT_EQ(events, Names{"A"});
    world->Step(dt); // same unit: nothing
    Away(a);
    world->Step(dt);
    world->Step(dt);
    EXPECT_EQ(events, (Names{"A", "none"}));
    EXPECT_EQ(brain->target(), nullptr);
    a.transform().SetPosition({2, 0, 0});
    world->Step(dt);
    // B walks in nearer than A: a direct switch, no "none" between.
    b.transform().SetPosition({1, 0, 0});
    world->Step(dt);
    EXPECT_EQ(events, (Names{"A", "none", "A", "B"}));
    // B is destroyed (it goes at the end of the next frame) and A is still in sight: A again.
    world->Destroy(b.gameObject());
    world->Step(dt);
    world->Step(dt);
    EXPECT_EQ(events, (Names{"A", "none", "A", "B", "A"}));
}

TEST_F(BaseBrainTest, ANeverFoundUnitIsAnnouncedAsNoneOnceAndATargetSetFromOutsideIsDroppedSilently) {
    UnitCore& far = Unit("Far", {30, 0, 0});
    Brain(0.1f);
    Frames(20);
    EXPECT_EQ(events, Names{"none"});
    EXPECT_TRUE(brain->isLastUnitNull);
    brain->SetTarget(&far);
    Frames(7);
    EXPECT_EQ(brain->target(), nullptr);
    EXPECT_EQ(events, Names{"none"});
}

TEST_F(BaseBrainTest, WhileSensingIsBlockedTheTargetStaysEvenIfItWalksAway) {
    UnitCore& a = Unit("A", {2, 0, 0});
    Brain(0.1f);
    world->Step(0.11f);
    ASSERT_EQ(brain->target(), &a);
    brain->Block(true);
    const float delay = brain->currentSensorDelay;
    Away(a);
    for (int i = 0; i < 10; ++i) world->Step(0.11f);
    EXPECT_EQ(brain->target(), &a);
    EXPECT_EQ(brain->currentSensorDelay, delay); // the countdown stands still too
    EXPECT_EQ(events, Names{"A"});
    EXPECT_EQ(brain->updates, 11); // the derived brain still decides every frame
    brain->Block(false);
    world->Step(0.11f);
    EXPECT_EQ(events, (Names{"A", "none"}));
}

TEST_F(BaseBrainTest, WithoutASensorNeverAnnouncesAnything) {
    GameObject& g = Object("Brain", {0, 0, 0});
    auto* bare = g.AddComponent<TestBrain>();
    int raised = 0;
    bare->UnitSensedEvent.Subscribe([&](UnitCore*) { ++raised; });
    Frames(10);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(bare->updates, 10);
}

} // namespace
} // namespace br::game::test
