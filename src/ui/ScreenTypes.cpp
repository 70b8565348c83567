/*
 * Hands the component types of the screens to the type registry in a single call. Each type is
 * passed only as a template argument, which is why its header is included here.
 */
#include "ui/ScreenTypes.h"

#include "platform/core/Reflection.h"
#include "ui/ButtonAction.h"
#include "ui/ButtonUtility.h"
#include "ui/CanvasScaler.h"
#include "ui/CanvasManager.h"
#include "ui/Cheater.h"
#include "ui/DebugMenuController.h"
#include "ui/MainMenuController.h"
#include "ui/MuteButtonController.h"
#include "ui/OrientationLayout.h"
#include "ui/ShortSideScale.h"
#include "ui/PauseMenuController.h"
#include "ui/TransitionController.h"
#include "ui/TutorialController.h"

namespace br::game {

// A new screen component needs its own line here as well as its include. CrosshairCanvasController
// is not in this list.
void RegisterUiTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<CanvasManager>();
    r.Register<TransitionController>();
    r.Register<MainMenuController>();
    r.Register<PauseMenuController>();
    r.Register<TutorialController>();
    r.Register<MuteButtonController>();
    r.Register<ButtonUtility>();
    r.Register<ButtonAction>();
    r.Register<CanvasScaler>();
    r.Register<OrientationLayout>();
    r.Register<ShortSideScale>();
    r.Register<Cheater>();
    r.Register<DebugMenuController>();
}

} // namespace br::game
