/*
 * Runs the base animator update first, then polls the throw beside it and copies its charging
 * state to the animator.
 */
#include "enemies/GolemAnimator.h"

namespace br::game {

void GolemAnimator::OnCreate() {
    NPCAnimator::OnCreate();
    attack = GetComponent<GolemSkillshot>();
}

void GolemAnimator::OnUpdate() {
    NPCAnimator::OnUpdate();
    const GolemSkillshot* throwing = attack.get();
    // Without a throw the flag is written as false.
    if (Animator* anim = animator.get()) anim->SetBool(chargingHash, throwing != nullptr && throwing->charging());
}

} // namespace br::game
