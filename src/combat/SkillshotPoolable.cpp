/*
 * Drives the ring in two phases: UpdateEffect is fed by the caller during the charge, then
 * PairWithProjectile ties the ring's return to the shot's PoolReturnEvent. Subscription and
 * reference are dropped together in Unpair, whichever side goes back first.
 */
#include "combat/SkillshotPoolable.h"

#include "combat/ProjectilePoolable.h"
#include "platform/core/GameObject.h"

namespace br::game {

void SkillshotPoolable::OnCreate() { offset = glm::vec3(0.0f, 1.0f, 0.0f) * kGroundOffset; }

void SkillshotPoolable::OnPoolLeave() {
    if (GameObject* full = fullCircle.get()) full->SetActive(false);
    transform().localScale = glm::vec3(1.0f);
}

void SkillshotPoolable::OnPoolReturn() { Unpair(); }

void SkillshotPoolable::UpdateEffect(const glm::vec3& pos, float t) {
    transform().SetPosition(pos + offset);
    if (GameObject* inner = innerCircle.get()) inner->transform().localScale = glm::vec3(t);
}

void SkillshotPoolable::PairWithProjectile(ProjectilePoolable& shot) {
    // Without this, an earlier shot's return would still send the ring back.
    Unpair();
    projectile = &shot;
    shot.PoolReturnEvent.Subscribe(this, &SkillshotPoolable::OnProjectileReturned);
    if (GameObject* full = fullCircle.get()) full->SetActive(true);
}

void SkillshotPoolable::OnProjectileReturned() {
    // Done before Dispose, so the Unpair in OnPoolReturn finds nothing left to drop.
    Unpair();
    Dispose();
}

void SkillshotPoolable::Unpair() {
    if (ProjectilePoolable* shot = projectile.get())
        shot->PoolReturnEvent.Unsubscribe(this, &SkillshotPoolable::OnProjectileReturned);
    projectile = nullptr;
}

} // namespace br::game
