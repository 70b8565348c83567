/*
 * Enters twelve unit component types, from UnitCore to StatusEffectController, in the one registry
 * that TypeRegistry::Get returns. Each Register call names its class as a template argument, so a
 * further component needs its header included here as well as a line of its own. No line uses
 * another's result.
 */
#include "units/UnitTypes.h"

#include "platform/core/Reflection.h"
#include "units/BoxSensorPrimitive.h"
#include "units/FootstepController.h"
#include "units/HPBarController.h"
#include "units/SensorShifter.h"
#include "units/SphereSensorPrimitive.h"
#include "units/StatusEffectController.h"
#include "units/UnitAnimator.h"
#include "units/UnitCollisionSignaller.h"
#include "units/UnitCore.h"
#include "units/UnitMover.h"
#include "units/UnitSensor.h"
#include "units/UnitVFX.h"

namespace br::game {

void RegisterUnitTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<UnitCore>();
    r.Register<UnitCollisionSignaller>();
    r.Register<UnitSensor>();
    r.Register<BoxSensorPrimitive>();
    r.Register<SphereSensorPrimitive>();
    r.Register<SensorShifter>();
    r.Register<UnitMover>();
    r.Register<HPBarController>();
    r.Register<UnitAnimator>();
    r.Register<UnitVFX>();
    r.Register<FootstepController>();
    r.Register<StatusEffectController>();
}

} // namespace br::game
