#pragma once
// World settings: services that only hold scene-wide values with defaults (the scene's sky, the
// renderer's light), read by whoever draws.
//
// Unlike frame systems (platform/core/SystemLookup.h), a setting is made with its defaults the
// first time anyone asks for it: it takes no part in the frame, so when it is made decides no
// order, and a value set before its reader exists (a scene naming its sky in a headless run that
// later gets a renderer) must be kept rather than dropped.
#include "platform/core/World.h"

namespace br {

/// The world's setting T, made with its defaults if the world has none yet.
template <class T> T& WorldSetting(World& world) {
    if (T* setting = world.service<T>()) return *setting;
    return world.AddService<T>();
}

} // namespace br
