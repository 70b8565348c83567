/*
 * Derives motion from the change of position between two updates, so it needs nothing from
 * whatever moves the object, and eases it into an animator float; attacks arrive by event and fire
 * a trigger.
 */
#include "enemies/NPCAnimator.h"

#include "combat/BaseAttack.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

namespace br::game {

void NPCAnimator::OnCreate() {
    animator = GetComponentInChildren<Animator>(true);
    // Starting from the current position keeps the first update from taking the distance to the
    // origin for movement.
    lastPos = transform().position();
    if (auto* attack = GetComponent<BaseAttack>()) attack->AttackEvent.Subscribe(this, &NPCAnimator::OnAttack);
}

void NPCAnimator::OnUpdate() {
    const glm::vec3 position = transform().position();
    const glm::vec3 moved = position - lastPos;
    targetMotion = glm::dot(moved, moved) > 0.0f ? 1.0f : 0.0f;
    // With frames of 0.02 s the factor is 0.2, so from rest the amount goes to 0.2, then 0.36.
    currentMotion = math::Clamp01(math::Lerp(currentMotion, targetMotion, time().deltaTime * kEaseRate));
    if (Animator* anim = animator.get()) anim->SetFloat(motionHash, currentMotion);
    lastPos = position;
}

void NPCAnimator::OnAttack(const UnitList& /*units*/) {
    if (Animator* anim = animator.get()) anim->SetTrigger(attackHash);
}

} // namespace br::game
