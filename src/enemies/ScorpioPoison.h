#pragma once
// Makes a sting poisonous: every unit the attack beside it strikes is poisoned once per sting
// (StatusEffectController::ApplyPoison, which restarts a poisoning already running rather than
// stacking it). A unit without a status effect controller is struck but not poisoned.
#include "platform/core/Component.h"
#include "units/UnitSensor.h"

namespace br::game {

class ScorpioPoison final : public Behaviour {
    BR_COMPONENT(ScorpioPoison)
public:
    /// The attack's AttackEvent: the units it struck.
    void OnAttack(const UnitList& units);

protected:
    void OnCreate() override;
};

} // namespace br::game
