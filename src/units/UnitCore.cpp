#include "units/UnitCore.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "units/UnitEvents.h"

#include <algorithm>

namespace br::game {

void UnitCore::OnCreate() {
    brain = GetComponent<BaseBrain>();
    mover = GetComponent<UnitMover>();
    unitVFX = GetComponent<UnitVFX>();
    statusEffectController = GetComponentInChildren<StatusEffectController>(true);
    worldEvents_ = world().service<UnitEvents>();
    currentHP = maxHP;
    ForgetOnColliders();
}

void UnitCore::OnDestroy() { ForgetOnColliders(); }

void UnitCore::ForgetOnColliders() {
    // Sensors keep on each collider the unit it belongs to; a unit that comes or goes changes it.
    for (const auto& c : gameObject().components())
        if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->ownerMemo.Forget();
}

bool UnitCore::Damage(float damage) {
    if (dead) return false;
    if (currentShield > 0.0f) {
        currentShield -= damage;
        if (currentShield < 0.0f) currentHP += currentShield;
    } else {
        currentHP -= damage;
    }
    DamageEvent.Raise(*this, damage);
    if (worldEvents_) worldEvents_->Damaged.Raise(*this, damage);
    // A subscriber's own hit may have killed the unit meanwhile; that call did the dying.
    if (dead || currentHP > 0.0f) return false;
    dead = true;
    DeathEvent.Raise(*this);
    if (worldEvents_) worldEvents_->Died.Raise(*this, damage);
    world().Destroy(gameObject());
    return true;
}

bool UnitCore::Heal(float heal) {
    if (dead || currentHP >= maxHP) return false;
    currentHP = std::min(maxHP, currentHP + heal);
    HealEvent.Raise(*this, heal);
    if (worldEvents_) worldEvents_->Healed.Raise(*this, heal);
    return true;
}

} // namespace br::game
