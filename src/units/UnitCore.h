#pragma once
// The health and shield of a hero or an enemy, and the one place where damage is taken, healing
// applied and death decided. Everything that hurts a unit calls Damage; everything that reacts to
// a hit, a heal or a death subscribes to the three events; whoever watches every unit of the
// world subscribes once to its UnitEvents service.
//
// Health and shield are plain floats in one internal unit (shown ten times larger above units);
// nothing here rounds or clamps except Heal, which never goes past maxHP. Damage does not clamp:
// health may go below 0, and a shield keeps the negative remainder of the hit that broke it. A
// shield of 0 or below is no shield.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "units/BaseBrain.h"
#include "units/StatusEffectController.h"
#include "units/UnitMover.h"
#include "units/UnitVFX.h"

namespace br::game {

class UnitEvents;

class UnitCore : public Behaviour {
    BR_COMPONENT(UnitCore)
public:
    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("maxHP", &UnitCore::maxHP);
        t.Field("currentHP", &UnitCore::currentHP);
        t.Field("maxShield", &UnitCore::maxShield);
        t.Field("currentShield", &UnitCore::currentShield);
        t.Field("unitVFX", &UnitCore::unitVFX);
        t.Field("mover", &UnitCore::mover);
        t.Field("statusEffectController", &UnitCore::statusEffectController);
        t.Field("brain", &UnitCore::brain);
    }

    float maxHP = 10.0f;
    float currentHP = 10.0f;  ///< set to maxHP on creation: the authored value is ignored
    float maxShield = 0.0f;
    float currentShield = 0.0f; ///< kept as authored on creation; 0 or below: no shield

    /// (the unit) once, when it dies; its object still exists and stands where it died.
    Event<UnitCore&> DeathEvent;
    /// (the unit, the full amount of the hit) on every accepted hit, after health and shield
    /// changed and before the death test: a subscriber that puts currentHP back above 0 saves it.
    Event<UnitCore&, float> DamageEvent;
    /// (the unit, the amount asked for, not the amount restored) on every accepted heal.
    Event<UnitCore&, float> HealEvent;

    // Companions, found on creation (an authored value is overwritten; a missing one is empty).
    Ref<UnitVFX> unitVFX;
    Ref<UnitMover> mover;
    Ref<StatusEffectController> statusEffectController; ///< on the unit or below it
    Ref<BaseBrain> brain;

    /// Applies a hit: the shield absorbs it while above 0, and the hit that breaks the shield
    /// carries its excess to health. True only if this very call killed the unit. A dead unit
    /// ignores the hit.
    bool Damage(float damage);
    /// Restores health up to maxHP. True if accepted: the unit is alive and below full health.
    bool Heal(float heal);
    /// Sets health as given: no clamp, no event.
    void SetHP(float hp) { currentHP = hp; }

protected:
    void OnCreate() override;
    void OnStart() override {}
    void OnDestroy() override;

private:
    void ForgetOnColliders();

    // Set as the unit starts to die, before DeathEvent: a DeathEvent subscriber whose own hit
    // reaches the dying unit (a blast that catches it) must not kill it a second time.
    bool dead = false;
    UnitEvents* worldEvents_ = nullptr; // found on creation; services outlive every object of their world
};

} // namespace br::game
