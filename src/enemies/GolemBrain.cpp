/*
 * Wraps the base chase with a throw. Once the target is close, one flag stops further chase steps
 * and another stops sensing, until either event of the throw lifts both through ClearState.
 */
#include "enemies/GolemBrain.h"

#include "platform/core/Transform.h"
#include "units/UnitMover.h"

namespace br::game {

void GolemBrain::OnCreate() {
    EnemyBrain::OnCreate();
    attack = GetComponent<GolemSkillshot>();
    if (GolemSkillshot* throwing = attack.get()) {
        throwing->AttackEvent.Subscribe(this, &GolemBrain::OnSkillshotFired);
        throwing->SkillshotBreakEvent.Subscribe(this, &GolemBrain::OnSkillshotBroken);
    }
}

void GolemBrain::DoChase() {
    if (preparingSkillshot) return;
    EnemyBrain::DoChase();
    // Read after the base step, so the distance test uses whatever target that step left.
    UnitCore* target = sensedTarget.get();
    GolemSkillshot* throwing = attack.get();
    if (target == nullptr || throwing == nullptr) return;
    // The comparison is strict: at exactly 6 units, with attackDistance at 6, no throw starts yet.
    if (!(glm::distance(transform().position(), target->transform().position()) < attackDistance)) return;
    preparingSkillshot = true;
    throwing->StartSkillshot(*target);
    if (UnitMover* legs = mover.get()) {
        legs->lookTarget = &target->gameObject();
        legs->ClearPath();
    }
    blockSensing = true;
}

void GolemBrain::OnSkillshotFired(const UnitList& /*units*/) { ClearState(); }

void GolemBrain::OnSkillshotBroken() { ClearState(); }

void GolemBrain::ClearState() {
    // With no target, DoChase returns before the distance test, so the next throw has to wait for
    // a new target.
    sensedTarget = nullptr;
    preparingSkillshot = false;
    if (UnitMover* legs = mover.get()) legs->ClearPath();
    blockSensing = false;
}

} // namespace br::game
