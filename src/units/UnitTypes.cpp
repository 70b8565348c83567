#include "units/UnitTypes.h"

#include "platform/core/Reflection.h"
#include "units/UnitCollisionSignaller.h"
#include "units/UnitCore.h"

namespace br::game {

void RegisterUnitTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<UnitCore>();
    r.Register<UnitCollisionSignaller>();
}

} // namespace br::game
