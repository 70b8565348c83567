/*
 * Turns the brain's sensing event and its move calls into animator parameters, skipping the write
 * when no Animator was found.
 */
#include "enemies/CentaurAnimator.h"

#include "platform/core/Transform.h"
#include "units/BaseBrain.h"

namespace br::game {

void CentaurAnimator::OnCreate() {
    animator = GetComponentInChildren<Animator>(true);
    lastPos = transform().position();
    // Without a BaseBrain on this object nothing is subscribed, so sensing does not change "Run".
    if (auto* brain = GetComponent<BaseBrain>()) brain->UnitSensedEvent.Subscribe(this, &CentaurAnimator::OnLockedOn);
}

void CentaurAnimator::OnLockedOn(UnitCore* unit) {
    if (Animator* anim = animator.get()) anim->SetFloat(runHash, unit ? 1.0f : 0.0f);
}

void CentaurAnimator::Trigger(int hash) {
    if (Animator* anim = animator.get()) anim->SetTrigger(hash);
}

} // namespace br::game
