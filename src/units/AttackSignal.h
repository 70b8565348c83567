#pragma once
// What a unit's own presentation and sensing see of its attacks: the announcement that one fired.
// The attacks themselves live with combat, which builds on units; the units side declares this
// much so that the animator and the sensor shifter can listen without knowing any attack.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "units/UnitSensor.h"

namespace br::game {

class AttackSignal : public Behaviour {
public:
    /// (the units the attack sensor found) after each attack; the list is the sensor's own and is
    /// only good during the call.
    Event<const UnitList&> AttackEvent;
};

} // namespace br::game
