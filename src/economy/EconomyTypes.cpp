/*
 * Registers the roll manager and the wallet with the shared type registry, one call per type.
 */
#include "economy/EconomyTypes.h"

#include "economy/CurrencyCanvasController.h"
#include "economy/RNGManager.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterEconomyTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<RNGManager>();
    r.Register<CurrencyCanvasController>();
}

} // namespace br::game
