/*
 * Binds the facade to its own in-memory store or to a caller's.
 */
#include "platform/store/Prefs.h"

#include "platform/core/WorldSetting.h"
#include "platform/store/MemorySettingsStore.h"

namespace br {

// Relies on owned_ being declared before store_: members initialise in that order, so the
// reference binds to a live store.
Prefs::Prefs() : owned_(std::make_unique<MemorySettingsStore>()), store_(*owned_) {}

Prefs::Prefs(SettingsStore& store) : store_(store) {}

Prefs::~Prefs() = default;

Prefs& Prefs::Of(World& world) { return WorldSetting<Prefs>(world); }

} // namespace br
