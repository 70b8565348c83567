#pragma once
// The status effects running on a unit: poison, a few small hits a second apart, and slow, half
// speed for a while. Each shows its particle effect while it runs. A second application of an
// effect that is already running does not stack: it restarts the running one's count (poison deals
// a full set of ticks from the next one on; slow lasts its full time from now). The two effects run
// independently, so a unit can be poisoned and slowed at once.
//
// Poison hurts through UnitCore::Damage, so the shield takes ticks first and every tick flashes
// the unit like any hit. Slow acts through the mover's one speed multiplier: a speed boost taken
// during a slow replaces it, and the slow's end puts the multiplier back to 1 whatever is in force.
//
// The controller sits on the unit's object or below it; the unit is the nearest UnitCore at or
// above it. Both routines die with the unit's object, so a killing tick ends everything.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"

#include <cstdint>

namespace br::game {

class UnitCore;
class UnitEvents;

class StatusEffectController : public Behaviour {
    BR_COMPONENT(StatusEffectController)
public:
    enum class StatusEffect : std::uint8_t { Slow = 0, Poison = 1 };

    static void Describe(TypeBuilder<StatusEffectController>& t);

    // Fixed for every unit: templates do not set them.
    static constexpr int poisonTickCount = 4;          ///< ticks per poisoning
    static constexpr float poisonTickDelay = 1.0f;     ///< seconds before each tick
    static constexpr float poisonDamagePerTick = 0.5f; ///< internal health units per tick
    static constexpr float slowRatio = 0.5f;           ///< speed multiplier while slowed
    static constexpr float slowDuration = 3.0f;        ///< seconds a slow lasts from its last application

    Ref<ParticleSystem> poisonEffect; ///< played while poisoned; stops emitting after the last tick
    Ref<ParticleSystem> slowEffect;   ///< played while slowed
    Ref<UnitCore> coreUnit;           ///< the nearest unit at or above the controller, found on creation

    int currentPoisonTick = 0;        ///< ticks dealt since the poisoning (re)started
    RoutineHandle poisonRoutine;
    float currentSlowDuration = 0.0f; ///< seconds of the current slow elapsed so far
    RoutineHandle slowRoutine;

    /// Poison or Slow. The attacks' add-ons call the two below directly.
    void ApplyStatusEffect(StatusEffect status);
    /// Starts a poisoning, or restarts the count of the running one without touching its wait.
    void ApplyPoison();
    /// Starts a slow, or makes the running one last slowDuration from now.
    void ApplySlow();

protected:
    void OnCreate() override;

private:
    Routine PoisonRoutine();
    Routine SlowRoutine();
    void SetSpeedMultiplier(float multiplier);
    void Announce(StatusEffect status);

    UnitEvents* worldEvents_ = nullptr; // found on creation; services outlive every object of their world
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::StatusEffectController::StatusEffect> {
    static constexpr std::pair<br::game::StatusEffectController::StatusEffect, const char*> members[] = {
        {br::game::StatusEffectController::StatusEffect::Slow, "Slow"},
        {br::game::StatusEffectController::StatusEffect::Poison, "Poison"}};
};
