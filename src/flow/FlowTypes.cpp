/*
 * Hands the flow's components to the type registry; DifficultyMaterialOverride, a plain struct
 * rather than a component, is not registered.
 */
#include "flow/FlowTypes.h"

#include "flow/Analytics.h"
#include "flow/DifficultyManager.h"
#include "flow/GameManager.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterFlowTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<GameManager>();
    r.Register<DifficultyManager>();
    r.Register<DifficultyLook>();
    r.Register<Analytics>();
}

} // namespace br::game
