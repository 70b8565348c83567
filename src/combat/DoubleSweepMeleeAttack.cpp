/*
 * Runs one attack as a routine with two hit windows, opened and closed by firstAttackState and
 * secondAttackState. While a window is open, Resolve strikes each frame what that window's sensor
 * finds, and attackedUnits keeps a survivor from being struck again in the same window.
 */
#include "combat/DoubleSweepMeleeAttack.h"

#include "effects/BaseCustomEffect.h"
#include "units/UnitCore.h"

#include <algorithm>

namespace br::game {

namespace {
constexpr std::size_t kReservedStruck = 16;
}

void DoubleSweepMeleeAttack::OnCreate() {
    BaseAttack::OnCreate();
    attackedUnits.clear();
    attackedUnits.reserve(kReservedStruck);
    attackRoutine = {};
}

void DoubleSweepMeleeAttack::PerformAttack(const UnitList& /*units*/) {
    // The old routine must stop first, since both would share the flags and the struck list.
    attackRoutine.Stop();
    attackRoutine = StartRoutine(AttackRoutine());
}

Routine DoubleSweepMeleeAttack::AttackRoutine() {
    firstAttackState = false;
    secondAttackState = false;
    attackedUnits.clear();
    // If the clip never opens a window the routine waits here until the next attack replaces it.
    co_await WaitUntil{[this] { return firstAttackState; }};
    if (firstWeaponEffect) firstWeaponEffect->Play();
    while (firstAttackState) {
        Resolve(firstWeaponSensor.get());
        co_await NextFrame{};
    }
    // Emptied so the second sweep can strike the same units: with damage 5, a survivor can take 10
    // in all.
    attackedUnits.clear();
    co_await WaitUntil{[this] { return secondAttackState; }};
    if (secondWeaponEffect) secondWeaponEffect->Play();
    while (secondAttackState) {
        Resolve(secondWeaponSensor.get());
        co_await NextFrame{};
    }
    attackRoutine = {};
}

void DoubleSweepMeleeAttack::Resolve(UnitSensor* sensor) {
    // Without a sensor the window strikes nobody, but its weapon effect has still played.
    if (sensor == nullptr) return;
    for (UnitCore* unit : sensor->Sense()) {
        const bool struck = std::any_of(attackedUnits.begin(), attackedUnits.end(),
                                        [unit](const Ref<UnitCore>& r) { return r.get() == unit; });
        if (struck) continue;
        if (!Strike(*unit, true)) attackedUnits.emplace_back(unit);
    }
}

} // namespace br::game
