/*
 * Swaps the sensor's blocker mask on an attack, and swaps it back from the update when the
 * countdown drops below zero.
 */
#include "units/SensorShifter.h"

#include "platform/core/Time.h"
#include "units/AttackSignal.h"

namespace br::game {

void SensorShifter::OnCreate() {
    sensor = GetComponent<UnitSensor>();
    if (sensor) sensor->lineOfSightBlockers = deactiveLayers;
    if (auto* attack = GetComponentInParent<AttackSignal>(true)) attack->AttackEvent.Subscribe(this, &SensorShifter::OnAttack);
}

void SensorShifter::OnAttack(const UnitList& /*units*/) {
    if (sensor) sensor->lineOfSightBlockers = activeLayers;
    // Set afresh, not added: a second attack 1.5 s into the 2 s starts a full 2 s again.
    currentCooldown = cooldown;
}

void SensorShifter::OnUpdate() {
    if (!(currentCooldown > 0.0f)) return;
    currentCooldown -= time().deltaTime;
    if (currentCooldown < 0.0f && sensor) sensor->lineOfSightBlockers = deactiveLayers;
}

} // namespace br::game
