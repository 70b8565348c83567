/*
 * Listens to the attack on its own object and applies poison to the struck units in list order;
 * with no attack there, nothing is subscribed.
 */
#include "enemies/ScorpioPoison.h"

#include "combat/BaseAttack.h"
#include "units/UnitCore.h"

namespace br::game {

void ScorpioPoison::OnCreate() {
    if (BaseAttack* sting = GetComponent<BaseAttack>()) sting->AttackEvent.Subscribe(this, &ScorpioPoison::OnAttack);
}

void ScorpioPoison::OnAttack(const UnitList& units) {
    for (UnitCore* unit : units)
        if (StatusEffectController* status = unit->statusEffectController.get()) status->ApplyPoison();
}

} // namespace br::game
