/*
 * Charges a throw over one cooldown in a routine, moving a pooled indicator after the target, and
 * ends in either a release or a break. lastSkillshot tells who must give the indicator back: while
 * it is set, cancelling the charge disposes of it; once Release has cleared it, the indicator
 * belongs with the boulder. StartSkillshot, the golem's death and deactivation all go through
 * CancelCharge, so a new charge begins with no earlier indicator still held.
 */
#include "combat/GolemSkillshot.h"

#include "combat/CombatEvents.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

#include <algorithm>

namespace br::game {

void GolemSkillshot::OnCreate() {
    RangedAttack::OnCreate();
    released_.reserve(1);
    combatEvents_ = world().service<CombatEvents>();
    if (UnitCore* golem = GetComponent<UnitCore>()) golem->DeathEvent.Subscribe(this, &GolemSkillshot::OnGolemDeath);
}

void GolemSkillshot::OnDisable() {
    // The routine dies with the object's activity; its indicator would stay behind on the ground.
    CancelCharge();
}

void GolemSkillshot::StartSkillshot(UnitCore& unit) {
    CancelCharge();
    skillshotRoutine = StartRoutine(ChargeRoutine(&unit));
}

void GolemSkillshot::OnGolemDeath(UnitCore& /*golem*/) { CancelCharge(); }

void GolemSkillshot::CancelCharge() {
    skillshotRoutine.Stop();
    skillshotRoutine = {};
    if (SkillshotPoolable* indicator = lastSkillshot.get()) indicator->Dispose();
    lastSkillshot = nullptr;
}

Routine GolemSkillshot::ChargeRoutine(Ref<UnitCore> target) {
    float elapsed = 0.0f;
    PoolingManager* pools = PoolingManager::instance(world());
    SkillshotPoolable* indicator = pools ? pools->Request<SkillshotPoolable>(skillshotIndicatorRecipe) : nullptr;
    lastSkillshot = indicator;
    // Read without a check: StartSkillshot was handed a live unit and the routine's first step
    // runs at once.
    glm::vec3 aim = target->transform().position();
    if (indicator) indicator->UpdateEffect(aim, 0.0f);

    while (elapsed < cooldown && target) {
        const float dt = time().deltaTime;
        elapsed += dt;
        // Closes a share of the remaining gap: a frame of 0.02 s covers a tenth of it. The cap at
        // 1 matters for frames longer than 0.2 s, which would otherwise throw the aim past the
        // target.
        aim += (target->transform().position() - aim) * std::min(1.0f, dt * kTrackRate);
        // The caller's indicator, unless something took it back meanwhile (a level reclaim).
        if (SkillshotPoolable* shown = lastSkillshot.get())
            shown->UpdateEffect(aim, cooldown > 0.0f ? std::clamp(elapsed / cooldown, 0.0f, 1.0f) : 1.0f);
        co_await NextFrame{};
    }

    // Forgotten first: a listener of the release or the break may start the next charge.
    skillshotRoutine = {};
    // The loop also ends when the charge is full, so the target is tested again here; one lost in
    // the very last frame still breaks the charge.
    if (UnitCore* unit = target.get()) {
        Release(*unit, aim);
    } else {
        // Given back and forgotten before the event, because a listener that starts a new charge
        // stores its own indicator in lastSkillshot.
        if (SkillshotPoolable* shown = lastSkillshot.get()) shown->Dispose();
        lastSkillshot = nullptr;
        SkillshotBreakEvent.Raise();
    }
}

void GolemSkillshot::Release(UnitCore& target, const glm::vec3& aim) {
    ProjectilePoolable* boulder = LaunchProjectile(targetType, aim);
    SkillshotPoolable* indicator = lastSkillshot.get();
    // Cleared before the events below, so that a charge started or cancelled by a listener does
    // not take the indicator from under the flying boulder.
    lastSkillshot = nullptr;
    if (indicator) {
        if (boulder)
            indicator->PairWithProjectile(*boulder);
        else
            indicator->Dispose(); // nothing to wait for
    }
    if (attackEffect) attackEffect->Play();
    PlayClip(attackSound.get());
    if (combatEvents_) combatEvents_->SkillshotReleased.Raise(gameObject(), aim);
    released_.assign(1, &target);
    InvokeAttackEvent(released_);
}

} // namespace br::game
