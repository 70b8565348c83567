/*
 * Turns each frame's change of position into animation parameters. Events only set a goal or fire
 * the trigger: lock-on picks the goal of the torso weight, and the update eases toward it, as it
 * does for motion. The animator is optional; the easing goes on without it.
 */
#include "units/UnitAnimator.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "units/AttackSignal.h"
#include "units/BaseBrain.h"
#include "units/UnitMover.h"

namespace br::game {

void UnitAnimator::OnCreate() {
    mover = GetComponent<UnitMover>();
    animator = GetComponentInChildren<Animator>(true);
    brain = GetComponent<BaseBrain>();
    if (auto* attack = GetComponent<AttackSignal>()) attack->AttackEvent.Subscribe(this, &UnitAnimator::OnAttack);
    if (hasLockOn && brain) brain->UnitSensedEvent.Subscribe(this, &UnitAnimator::OnLockedOn);
    // Starting from the real position keeps the first update from reading the distance to the
    // origin as movement.
    lastPos = transform().position();
}

void UnitAnimator::OnUpdate() {
    Animator* anim = animator.get();
    const float dt = time().deltaTime;
    const glm::vec3 position = transform().position();
    glm::vec3 d = position - lastPos;
    const float speed = mover ? mover->moveSpeed : 0.0f;
    // The second test guards the division below: a frame of no duration or a speed of 0 counts as
    // standing still.
    if (glm::dot(d, d) > 0.0f && speed * dt > 0.0f) {
        d.y = 0.0f;
        // Length 1 when the unit covers its full speed this frame.
        const glm::vec3 local = transform().InverseTransformDirection(d / (speed * dt));
        if (anim) {
            anim->SetFloat(xDirHash, local.x);
            anim->SetFloat(yDirHash, local.z);
        }
        targetMotion = 1.0f;
    } else {
        if (anim) {
            anim->SetFloat(xDirHash, 0.0f);
            anim->SetFloat(yDirHash, 0.0f);
        }
        targetMotion = 0.0f;
    }
    // At a dt of 0.02 each step covers a fifth of the gap: 0, 0.2, 0.36 toward 1. The clamp stops
    // overshoot when a frame exceeds 0.1 s.
    currentTorsoLayerWeight = math::Clamp01(math::Lerp(currentTorsoLayerWeight, targetTorsoLayerWeight, dt * kEaseRate));
    currentMotion = math::Clamp01(math::Lerp(currentMotion, targetMotion, dt * kEaseRate));
    if (anim) {
        if (anim->layerCount() > kTorsoLayer) anim->SetLayerWeight(kTorsoLayer, currentTorsoLayerWeight);
        anim->SetFloat(motionHash, currentMotion);
    }
    lastPos = position;
}

void UnitAnimator::OnLockedOn(UnitCore* unit) { targetTorsoLayerWeight = unit ? 1.0f : 0.0f; }

void UnitAnimator::OnAttack(const UnitList& /*units*/) {
    if (Animator* anim = animator.get()) anim->SetTrigger(attackHash);
}

} // namespace br::game
