#include "units/UnitCore.h"

#include "platform/core/World.h"

#include <algorithm>

namespace br::game {

Event<UnitCore&, float>& UnitCore::AnyDamage() {
    static Event<UnitCore&, float> event;
    return event;
}

Event<UnitCore&, float>& UnitCore::AnyHeal() {
    static Event<UnitCore&, float> event;
    return event;
}

Event<UnitCore&, float>& UnitCore::AnyDeath() {
    static Event<UnitCore&, float> event;
    return event;
}

void UnitCore::OnCreate() {
    brain = GetComponent<BaseBrain>();
    mover = GetComponent<UnitMover>();
    unitVFX = GetComponent<UnitVFX>();
    statusEffectController = GetComponentInChildren<StatusEffectController>(true);
    currentHP = maxHP;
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
    AnyDamage().Raise(*this, damage);
    // A subscriber's own hit may have killed the unit meanwhile; that call did the dying.
    if (dead || currentHP > 0.0f) return false;
    dead = true;
    DeathEvent.Raise(*this);
    AnyDeath().Raise(*this, damage);
    world().Destroy(gameObject());
    return true;
}

bool UnitCore::Heal(float heal) {
    if (dead || currentHP >= maxHP) return false;
    currentHP = std::min(maxHP, currentHP + heal);
    HealEvent.Raise(*this, heal);
    AnyHeal().Raise(*this, heal);
    return true;
}

} // namespace br::game
