#include "platform/store/Prefs.h"

#include "platform/store/MemorySettingsStore.h"

namespace br {

Prefs::Prefs() : owned_(std::make_unique<MemorySettingsStore>()), store_(*owned_) {}

Prefs::Prefs(SettingsStore& store) : store_(store) {}

Prefs::~Prefs() = default;

Prefs& Prefs::Of(World& world) {
    if (Prefs* p = world.service<Prefs>()) return *p;
    return world.AddService<Prefs>();
}

} // namespace br
