/*
 * Splits a ranged attack in two: ordinary firing launches nothing, and MakeAttack later senses
 * afresh and shoots.
 */
#include "combat/EventRangedAttack.h"

namespace br::game {

void EventRangedAttack::PerformAttack(const UnitList& /*units*/) {}

void EventRangedAttack::MakeAttack() {
    UnitSensor* sensor = attackSensor.get();
    if (sensor == nullptr) return;
    UnitList& units = sensor->Sense();
    if (units.empty()) return;
    // Qualified, so it reaches the base's launch and not the empty override above.
    RangedAttack::PerformAttack(units);
    if (BaseCustomEffect* effect = delayedAttackEffect.get()) effect->Play();
}

} // namespace br::game
