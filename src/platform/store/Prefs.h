#pragma once
// The settings facade: how game code reaches the settings store, as a service of its world. The
// shell puts the session's store behind its world's facade; a world given none answers from an
// in-memory store of its own, so nothing ever reads through a null store, and two worlds in one
// process never share settings unless they are handed the same store.
//
// It takes part in the frame (FramePhase::Input, installed by AddStandardServices): each frame the
// store gets another try at the writes another process's lock kept it from saving.
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace br {

class Prefs final : public FrameSystem {
public:
    /// Over an in-memory store of its own.
    Prefs();
    /// Over `store`, which is not owned and must outlive the world.
    explicit Prefs(SettingsStore& store);
    ~Prefs() override;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int GetInt(const std::string& key, int defaultValue) { return store_.GetInt(key, defaultValue); }
    void SetInt(const std::string& key, int value) { store_.SetInt(key, value); }
    /// One transaction: see SettingsStore::SetInts.
    void SetInts(std::span<const IntWrite> writes) { store_.SetInts(writes); }
    void SetInts(std::initializer_list<IntWrite> writes) { store_.SetInts({writes.begin(), writes.size()}); }
    bool HasKey(const std::string& key) { return store_.HasKey(key); }
    void DeleteKey(const std::string& key) { store_.DeleteKey(key); }
    void DeleteAll() { store_.DeleteAll(); }
    SettingsStore& store() { return store_; }
    /// Never waits: a write still locked out stays pending for the next frame.
    void Step(FramePhase) override { store_.Flush(); }

    /// The facade of `world`. A world that has none is given one over an in-memory store the
    /// first time it asks.
    static Prefs& Of(World& world);

private:
    std::unique_ptr<SettingsStore> owned_; ///< only for the in-memory store
    SettingsStore& store_;
};

} // namespace br
