/*
 * Runs the rock's charge as a coroutine: MakeAttack lifts the rock and starts it, each frame grows
 * the telegraph, and the end either disposes of the rock or hands over to the heavy rock's attack.
 * If no telegraph can be had, the charge still runs its full time.
 */
#include "combat/RockBarragePoolable.h"

#include "combat/CombatEvents.h"
#include "combat/SkillshotPoolable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "pooling/PoolingManager.h"

namespace br::game {

void RockBarragePoolable::OnCreate() {
    HeavyRockPoolable::OnCreate();
    combatEvents_ = world().service<CombatEvents>();
}

void RockBarragePoolable::OnPoolReturn() {
    HeavyRockPoolable::OnPoolReturn();
    chargeRoutine_.Stop();
    chargeRoutine_ = {};
    ReturnIndicator();
    ownerBehaviour_ = nullptr;
    owner_ = nullptr;
}

void RockBarragePoolable::MakeAttack(const glm::vec3& pos) {
    transform().SetPosition(pos + glm::vec3(0.0f, kDropHeight, 0.0f));
    // A repeated call replaces the charge in progress, telegraph included.
    chargeRoutine_.Stop();
    ReturnIndicator();
    chargeRoutine_ = StartRoutine(ChargeRoutine(pos));
}

Routine RockBarragePoolable::ChargeRoutine(glm::vec3 pos) {
    float elapsed = 0.0f;
    PoolingManager* pools = PoolingManager::instance(world());
    if (auto* s = pools ? pools->Request<SkillshotPoolable>(skillshotRecipe) : nullptr) {
        indicator_ = s;
        s->PoolReturnEvent.Subscribe(this, &RockBarragePoolable::OnIndicatorReturned);
        s->transform().localScale = glm::vec3(kIndicatorScale);
        s->transform().SetPosition(pos);
    }
    while (elapsed < chargeDuration) {
        // With a 1.5 s charge and 0.5 s frames the telegraph gets 1/3, 2/3 and 1, and the loop
        // ends a frame later. A zero duration skips the loop, so nothing is divided by it.
        elapsed += time().deltaTime;
        if (SkillshotPoolable* s = indicator_.get()) s->UpdateEffect(pos, elapsed / chargeDuration);
        co_await NextFrame{};
    }
    ReturnIndicator();
    chargeRoutine_ = {};
    if (OwnerDead()) {
        Dispose();
        co_return;
    }
    if (combatEvents_ && ownerBehaviour_) combatEvents_->SkillshotReleased.Raise(ownerBehaviour_->gameObject(), pos);
    HeavyRockPoolable::MakeAttack(pos);
}

bool RockBarragePoolable::OwnerDead() const {
    // The Ref is tested before owner_ is called, because the raw pointer dangles once the thrower
    // is destroyed.
    if (owner_ == nullptr) return false;
    return !ownerBehaviour_ || owner_->BarrageOwnerDead();
}

void RockBarragePoolable::ReturnIndicator() {
    SkillshotPoolable* s = indicator_.get();
    if (!s) return;
    s->PoolReturnEvent.Unsubscribe(this, &RockBarragePoolable::OnIndicatorReturned);
    // Unsubscribed and cleared before Dispose, so the return it causes does not come back through
    // OnIndicatorReturned.
    indicator_ = nullptr;
    s->Dispose();
}

void RockBarragePoolable::OnIndicatorReturned() {
    if (SkillshotPoolable* s = indicator_.get())
        s->PoolReturnEvent.Unsubscribe(this, &RockBarragePoolable::OnIndicatorReturned);
    indicator_ = nullptr;
}

} // namespace br::game
