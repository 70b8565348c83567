/*
 * Serves settings from a map in memory, with single and grouped writes both going through SetInt.
 */
#include "platform/store/MemorySettingsStore.h"

namespace br {

int MemorySettingsStore::GetInt(const std::string& key, int defaultValue) {
    // Looks up without inserting, so reading a missing key does not make HasKey true.
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemorySettingsStore::SetInt(const std::string& key, int value) { values_.insert_or_assign(key, value); }
// Applied in order: if a key appears twice, the last value wins.
void MemorySettingsStore::SetInts(std::span<const IntWrite> writes) {
    for (const IntWrite& w : writes) SetInt(w.key, w.value);
}

bool MemorySettingsStore::HasKey(const std::string& key) { return values_.contains(key); }
void MemorySettingsStore::DeleteKey(const std::string& key) { values_.erase(key); }
void MemorySettingsStore::DeleteAll() { values_.clear(); }

} // namespace br
