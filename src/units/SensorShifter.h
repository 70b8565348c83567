#pragma once
// Changes what hides units from a sensor for a while after each attack: a unit that just attacked
// sees through the blockers it ignores while fighting (activeLayers), then goes back to its resting
// blockers (deactiveLayers) once the fight has been quiet for `cooldown` seconds.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "units/UnitSensor.h"

namespace br::game {

class SensorShifter final : public Behaviour {
    BR_COMPONENT(SensorShifter)
public:
    static void Describe(TypeBuilder<SensorShifter>& t) {
        t.Field("activeLayers", &SensorShifter::activeLayers);
        t.Field("deactiveLayers", &SensorShifter::deactiveLayers);
    }

    LayerMask activeLayers;   ///< blockers for `cooldown` seconds after each attack
    LayerMask deactiveLayers; ///< blockers otherwise
    Ref<UnitSensor> sensor;   ///< on the same object, found on creation
    float cooldown = 2.0f;    ///< seconds the active blockers stay after an attack
    float currentCooldown = 0.0f;

    /// Subscribed to the AttackEvent of the attack on this object or the nearest one above it.
    void OnAttack(const UnitList& units);

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

} // namespace br::game
