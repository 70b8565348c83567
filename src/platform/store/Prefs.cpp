#include "platform/store/Prefs.h"

#include "platform/store/MemorySettingsStore.h"

namespace br {
namespace {
MemorySettingsStore& Fallback() {
    static MemorySettingsStore store;
    return store;
}
SettingsStore*& Installed() {
    static SettingsStore* store = nullptr;
    return store;
}
} // namespace

SettingsStore* Prefs::Install(SettingsStore* store) {
    SettingsStore* previous = Installed();
    Installed() = store;
    return previous;
}

SettingsStore& Prefs::Current() {
    SettingsStore* s = Installed();
    return s ? *s : Fallback();
}

} // namespace br
