#include "ui/hud/HudTypes.h"

#include "platform/core/Reflection.h"
#include "ui/hud/CrosshairCanvasController.h"
#include "ui/hud/IndicatorController.h"

namespace br::game {

void RegisterHudTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<IndicatorController>();
    r.Register<CrosshairCanvasController>();
}

} // namespace br::game
