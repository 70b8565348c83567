/*
 * Hands the three HUD controller types to the registry that TypeRegistry::Get() returns, with one
 * Register call for each.
 */
#include "ui/hud/HudTypes.h"

#include "platform/core/Reflection.h"
#include "ui/hud/CrosshairCanvasController.h"
#include "ui/hud/IndicatorController.h"
#include "ui/hud/SecretPathIconController.h"

namespace br::game {

void RegisterHudTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<IndicatorController>();
    r.Register<CrosshairCanvasController>();
    r.Register<SecretPathIconController>();
}

} // namespace br::game
