/*
 * Hooks onto the projectile of its own object at creation; without one it stays idle, and struck
 * units that lack a status effect controller are passed over.
 */
#include "enemies/IceQuakeSlow.h"

#include "combat/ProjectilePoolable.h"
#include "units/StatusEffectController.h"
#include "units/UnitCore.h"

namespace br::game {

void IceQuakeSlow::OnCreate() {
    if (auto* projectile = GetComponent<ProjectilePoolable>()) projectile->AttackEvent.Subscribe(this, &IceQuakeSlow::OnAttack);
}

void IceQuakeSlow::OnAttack(const UnitList& units) {
    for (UnitCore* unit : units)
        if (StatusEffectController* status = unit->statusEffectController.get()) status->ApplySlow();
}

} // namespace br::game
