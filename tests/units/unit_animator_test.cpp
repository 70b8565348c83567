/*
 * Checks how a unit's movement, target and attacks become animator state: walking feeds the
 * direction and motion parameters, a sensed target raises the torso layer's weight, and an attack
 * event starts the swing. The unit carries the mover, brain, attack and view, while the animator
 * sits on a child model. The tests move the unit or raise the events by hand, step the world and
 * then read the animator.
 */
#include "UnitsFixture.h"

#include "combat/MeleeAttack.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "units/BaseBrain.h"
#include "units/UnitAnimator.h"
#include "units/UnitMover.h"

#include <nlohmann/json.hpp>

namespace br::game::test {
namespace {

// Decides nothing, so the target events come from the test alone.
class LockBrain final : public BaseBrain {
    BR_COMPONENT(LockBrain)
public:
    void DoUpdate() override {}
};

// The torso layer starts at weight 0, so any weight it gains comes from the view. Swing runs for
// 0.5 s before it returns to Idle, long enough to be seen one short step after the attack.
constexpr const char* kController = R"({
  "parameters": [ {"name": "Attack", "type": "trigger"}, {"name": "Motion", "type": "float"},
                  {"name": "DirX", "type": "float"}, {"name": "DirY", "type": "float"} ],
  "clips": { "Idle": {"length": 1, "loop": true}, "Swing": {"length": 0.5} },
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [ {"name": "Idle", "clip": "Idle"}, {"name": "Swing", "clip": "Swing"} ],
     "transitions": [ {"from": "*", "to": "Swing", "conditions": [ {"parameter": "Attack"} ]},
                      {"from": "Swing", "to": "Idle", "exitTime": 1} ]},
    {"name": "Torso", "weight": 0, "defaultState": "Aim", "states": [ {"name": "Aim", "clip": "Idle"} ]}
  ]
})";

struct UnitAnimatorTest : UnitsFixture {
    std::unique_ptr<AnimatorController> controller;
    UnitAnimator* view = nullptr;
    Animator* animator = nullptr;
    UnitMover* mover = nullptr;
    BaseBrain* brain = nullptr;
    MeleeAttack* attack = nullptr;

    void SetUp() override {
        UnitsFixture::SetUp();
        AssetIssues issues;
        controller = ParseAnimatorController(nlohmann::json::parse(kController), issues);
        ASSERT_TRUE(issues.empty());
        GameObject& unit = Object("Unit", {0, 0, 0}, kHeroLayer);
        GameObject& model = Object("Model", {0, 0, 0}, 0, &unit.transform());
        animator = model.AddComponent<Animator>();
        animator->SetController(controller.get());
        // Kept inactive until the mover's speed and the lock-on flag are set and all components
        // are present, so that the view starts with its neighbours in place.
        unit.SetActive(false);
        mover = unit.AddComponent<UnitMover>();
        mover->moveSpeed = 5.0f;
        brain = unit.AddComponent<LockBrain>();
        attack = unit.AddComponent<MeleeAttack>();
        view = unit.AddComponent<UnitAnimator>();
        view->hasLockOn = true;
        unit.SetActive(true);
    }
    // The animator was given a raw pointer to the controller, so the world has to go first.
    void TearDown() override {
        world.reset();
        controller.reset();
    }
};

TEST_F(UnitAnimatorTest, WalkingSidewaysAtFullSpeedReadsAsDirXOneAndMotionEasesIn) {
    const float dt = 0.02f;
    float lastMotion = 0.0f;
    for (int i = 0; i < 10; ++i) {
        // Facing +z and moving +x at its full speed of 5: sideways to the right.
        view->transform().Translate({5.0f * dt, 0, 0});
        world->Step(dt);
        EXPECT_NEAR(animator->GetFloat("DirX"), 1.0f, 1e-3f);
        EXPECT_NEAR(animator->GetFloat("DirY"), 0.0f, 1e-3f);
        EXPECT_GT(animator->GetFloat("Motion"), lastMotion);
        lastMotion = animator->GetFloat("Motion");
    }
    // Each step closes a fifth of the gap to 1, which leaves 0.8 to the power of 10, about 0.107,
    // after ten steps: roughly 0.893.
    EXPECT_NEAR(lastMotion, 1.0f - std::pow(0.8f, 10.0f), 1e-3f);
    // Standing still: directions drop to 0 at once, the motion eases out.
    world->Step(dt);
    EXPECT_EQ(animator->GetFloat("DirX"), 0.0f);
    EXPECT_EQ(animator->GetFloat("DirY"), 0.0f);
    EXPECT_NEAR(animator->GetFloat("Motion"), lastMotion * 0.8f, 1e-3f);
}

TEST_F(UnitAnimatorTest, TheTorsoLayerLeansInWhileATargetIsLockedOnAndAttacksStartTheSwing) {
    UnitCore& target = Unit("Target", {0, 0, 5});
    brain->UnitSensedEvent.Raise(&target);
    // 30 steps are 0.6 s, enough for the eased weight to come within 0.01 of its goal.
    for (int i = 0; i < 30; ++i) world->Step(0.02f);
    EXPECT_GT(animator->GetLayerWeight(1), 0.99f);
    brain->UnitSensedEvent.Raise(nullptr);
    for (int i = 0; i < 30; ++i) world->Step(0.02f);
    EXPECT_LT(animator->GetLayerWeight(1), 0.01f);

    // An attack that hit nobody must start the swing as well.
    UnitList none;
    attack->InvokeAttackEvent(none);
    world->Step(0.02f);
    EXPECT_TRUE(animator->IsInState(0, "Swing"));
}

} // namespace
} // namespace br::game::test
