#pragma once
// Makes the projectile beside it slow every unit its blast strikes (the golem's ice-quake shot):
// it listens to the projectile's AttackEvent, which a blast raises with the units it damaged.
#include "platform/core/Component.h"
#include "units/UnitSensor.h"

namespace br::game {

class IceQuakeSlow final : public Behaviour {
    BR_COMPONENT(IceQuakeSlow)
public:
    /// The projectile's AttackEvent: ApplySlow on each unit's status effect controller.
    void OnAttack(const UnitList& units);

protected:
    void OnCreate() override;
};

} // namespace br::game
