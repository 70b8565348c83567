#pragma once
// What the developer tools do, for whoever watches the whole world (the event trace, tests): a
// service of the world, so a watcher subscribes once and hears the tools of every scene. The
// corner overlay (Cheater) and the developer menu (DebugMenuController) find it on creation; in a
// world without it nothing is raised.
#include "platform/core/Event.h"
#include "platform/core/World.h"

namespace br::game {

/// Which tool chose a stage.
enum class StageSource : int {
    Overlay,       ///< the corner overlay's "Go To Stage"
    DeveloperMenu, ///< the developer menu's difficulty buttons
};

class DeveloperEvents final : public Service {
public:
    /// (build index, the tool that chose it) a developer tool is about to load that scene: raised
    /// before the load is asked for (through the curtains when the scene has them).
    Event<int, StageSource> StageSelected;
};

inline const char* StageSourceName(StageSource s) {
    return s == StageSource::Overlay ? "Overlay" : "DeveloperMenu";
}

} // namespace br::game
