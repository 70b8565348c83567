/*
 * Puts an NPCAnimator on a bare unit and reads back what reaches the Animator: a Motion float that
 * follows the unit's movement and an Attack trigger that follows its attack event. The controller
 * is parsed from JSON before a unit is built around it. It must outlive the world, because the
 * animator is given a bare pointer to it.
 */
#include "EnemiesFixture.h"

#include "enemies/NPCAnimator.h"
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

namespace br::game::test {
namespace {

constexpr const char* kController = R"({
  "parameters": [ {"name": "Attack", "type": "trigger"}, {"name": "Motion", "type": "float"} ],
  "clips": { "Idle": {"length": 1, "loop": true} },
  "layers": [ {"name": "Base", "defaultState": "Idle", "states": [ {"name": "Idle", "clip": "Idle"} ]} ]
})";

struct NPCAnimatorTest : EnemiesFixture {
    std::unique_ptr<AnimatorController> controller;
    Animator* animator = nullptr;
    MeleeAttack* attack = nullptr;

    void SetUp() override {
        EnemiesFixture::SetUp();
        AssetIssues issues;
        controller = ParseAnimatorController(nlohmann::json::parse(kController), issues);
        ASSERT_TRUE(issues.empty());
    }
    void TearDown() override {
        world.reset();
        controller.reset();
    }
    GameObject& Animated(const std::string& name) {
        World::BuildScope scope(*world);
        GameObject& g = Object(name, {0, 0, 0}, kEnemyLayer);
        animator = Object(name + "Model", {0, 0, 0}, 0, &g.transform()).AddComponent<Animator>();
        animator->SetController(controller.get());
        attack = g.AddComponent<MeleeAttack>(); // no sensor: it never fires by itself
        g.AddComponent<NPCAnimator>();
        return g;
    }
};

TEST_F(NPCAnimatorTest, MotionEasesByTheFrameDeltaTimesTenOfTheGapAndJumpsAtTenFramesASecond) {
    struct Case {
        float dt, moving, standing; // Motion after one frame on the move, then one standing
    };
    // The share of the gap closed in a frame is dt times ten, capped at 1. At 0.02 it is a fifth:
    // 0 goes to 0.2, then 0.2 - 0.2 * 0.2 = 0.16. At 0.25 the product is 2.5, and the cap keeps
    // Motion from overshooting 1 or 0.
    const Case cases[] = {{0.02f, 0.2f, 0.16f}, {0.05f, 0.5f, 0.25f}, {0.1f, 1.0f, 0.0f}, {0.25f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        GameObject& g = Animated("Troll");
        g.transform().Translate({0.1f, 0, 0});
        world->Step(c.dt);
        EXPECT_NEAR(animator->GetFloat("Motion"), c.moving, 1e-5f);
        world->Step(c.dt);
        EXPECT_NEAR(animator->GetFloat("Motion"), c.standing, 1e-5f);
        world->Destroy(g);
        world->Step(c.dt);
    }
}

TEST_F(NPCAnimatorTest, EachAttackSetsTheAttackTrigger) {
    Animated("Troll");
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Attack")));
    const UnitList none;
    // No frame is stepped after this call, so the trigger has to be set inside the event itself,
    // even with no unit struck.
    attack->InvokeAttackEvent(none);
    EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Attack")));
}

} // namespace
} // namespace br::game::test
