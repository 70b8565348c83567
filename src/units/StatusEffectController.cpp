/*
 * Runs timed poison and slow on the unit found at creation. Applying an effect starts its routine
 * or, if the handle says one is running, resets the counter that the routine's loop tests; then
 * the application is announced. Each routine clears its own handle at the end, so the next
 * application starts afresh.
 */
#include "units/StatusEffectController.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"
#include "units/UnitMover.h"

namespace br::game {

void StatusEffectController::Describe(TypeBuilder<StatusEffectController>& t) {
    t.Field("poisonEffect", &StatusEffectController::poisonEffect);
    t.Field("slowEffect", &StatusEffectController::slowEffect);
    t.Field("coreUnit", &StatusEffectController::coreUnit);
}

void StatusEffectController::OnCreate() {
    coreUnit = GetComponentInParent<UnitCore>(true);
    worldEvents_ = world().service<UnitEvents>();
}

void StatusEffectController::ApplyStatusEffect(StatusEffect status) {
    if (status == StatusEffect::Poison) ApplyPoison();
    else ApplySlow();
}

void StatusEffectController::ApplyPoison() {
    // Example: poisoned again after 3 ticks, the count returns to 0, the wait in progress ends as
    // planned and 4 more ticks follow, 7 in all.
    if (poisonRoutine.running()) currentPoisonTick = 0;
    else poisonRoutine = StartRoutine(PoisonRoutine());
    Announce(StatusEffect::Poison);
}

void StatusEffectController::ApplySlow() {
    if (slowRoutine.running()) currentSlowDuration = 0.0f;
    else slowRoutine = StartRoutine(SlowRoutine());
    Announce(StatusEffect::Slow);
}

Routine StatusEffectController::PoisonRoutine() {
    if (poisonEffect) poisonEffect->Play(true);
    // A finished poisoning leaves the count at poisonTickCount; without this reset the next loop
    // would end before its first tick.
    currentPoisonTick = 0;
    while (currentPoisonTick < poisonTickCount) {
        co_await WaitSeconds{poisonTickDelay};
        ++currentPoisonTick;
        // A killing tick destroys the unit's object at the end of the frame, and this routine
        // with it; until then the dead unit ignores further ticks.
        if (UnitCore* unit = coreUnit.get()) unit->Damage(poisonDamagePerTick);
    }
    // Particles already out fade on their own.
    if (poisonEffect) poisonEffect->Stop(true, StopBehavior::StopEmitting);
    poisonRoutine = {};
}

Routine StatusEffectController::SlowRoutine() {
    if (slowEffect) slowEffect->Play(true);
    currentSlowDuration = 0.0f;
    // A moveSpeed of 3.5 becomes 1.75 here, and the 1 set after the loop restores 3.5, since the
    // mover keeps its base speed.
    SetSpeedMultiplier(slowRatio);
    while (currentSlowDuration < slowDuration) {
        currentSlowDuration += time().deltaTime;
        co_await NextFrame{};
    }
    if (slowEffect) slowEffect->Stop(true, StopBehavior::StopEmitting);
    SetSpeedMultiplier(1.0f);
    slowRoutine = {};
}

void StatusEffectController::SetSpeedMultiplier(float multiplier) {
    if (UnitCore* unit = coreUnit.get())
        if (UnitMover* mover = unit->mover.get()) mover->SetSpeedMultiplier(multiplier);
}

void StatusEffectController::Announce(StatusEffect status) {
    if (UnitCore* unit = coreUnit.get(); unit && worldEvents_) worldEvents_->StatusApplied.Raise(*unit, status);
}

} // namespace br::game
