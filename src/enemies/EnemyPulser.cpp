/*
 * Subscribes to the damage event of the unit and the sensing event of the brain among its parents,
 * and feeds both into one rate-limited call that overwrites the target of the enemy brains its
 * sensor returns.
 */
#include "enemies/EnemyPulser.h"

#include "enemies/EnemyBrain.h"
#include "heroes/PartyView.h"
#include "platform/core/Time.h"
#include "units/BaseBrain.h"
#include "units/UnitCore.h"

namespace br::game {

void EnemyPulser::OnCreate() {
    party_ = &PartyView::Of(world());
    if (UnitCore* unit = GetComponentInParent<UnitCore>()) unit->DamageEvent.Subscribe(this, &EnemyPulser::OnDamage);
    if (BaseBrain* brain = GetComponentInParent<BaseBrain>()) brain->UnitSensedEvent.Subscribe(this, &EnemyPulser::Pulse);
    timestamp = time().time;
}

void EnemyPulser::OnDamage(UnitCore& /*unit*/, float /*amount*/) { Pulse(party_->activeHero.get()); }

void EnemyPulser::Pulse(UnitCore* target) {
    const double now = time().time;
    // A gap of exactly kPulseGap passes: after a pulse at 10.0, one at 12.5 is dropped and one at
    // 13.0 goes out.
    if (now - timestamp < kPulseGap) return;
    // Stamped before any SetTarget call, so a Pulse raised again from within the loop returns at
    // the gap check.
    timestamp = now;
    UnitSensor* sensor = pulseSensor.get();
    if (sensor == nullptr) return;
    for (UnitCore* unit : sensor->Sense())
        if (auto* brain = unit->GetComponent<EnemyBrain>()) brain->SetTarget(target);
}

} // namespace br::game
