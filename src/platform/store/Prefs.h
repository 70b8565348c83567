#pragma once
// The settings store as the game's static progress operations see it: one store per process,
// installed by the shell (or a test) before any scene loads. Until one is installed, an
// in-memory store answers, so nothing ever reads through a null store.
#include "platform/store/SettingsStore.h"

#include <string>

namespace br {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue) { return Current().GetInt(key, defaultValue); }
    static void SetInt(const std::string& key, int value) { Current().SetInt(key, value); }
    static bool HasKey(const std::string& key) { return Current().HasKey(key); }
    static void DeleteKey(const std::string& key) { Current().DeleteKey(key); }
    static void DeleteAll() { Current().DeleteAll(); }

    /// Makes `store` the process's store (not owned; it must outlive its use). Null goes back to
    /// the built-in in-memory store. Returns the previous one.
    static SettingsStore* Install(SettingsStore* store);
    static SettingsStore& Current();
};

} // namespace br
