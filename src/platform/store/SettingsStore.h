#pragma once
// What persists between runs: integers under text keys. Booleans are stored as 0 and 1 by callers.
//
// Game code sees only this interface. The shell opens the SQLite-backed store in the data
// directory (OpenSettingsStore); tests use MemorySettingsStore.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace br {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// The stored value, or `defaultValue` when the key is absent.
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    /// Replaces the value. A persistent store has saved it when this returns.
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    /// Removes every key: every reader falls back to its default.
    virtual void DeleteAll() = 0;
    /// False for a store whose values end with the process (tests, or the fallback used when the
    /// data directory cannot be written).
    virtual bool persistent() const = 0;
};

/// Where the game keeps its files: `override` when given (the shell's --data-dir), else
/// $XDG_DATA_HOME/bannerroad, else ~/.local/share/bannerroad. Created if missing; a directory
/// that cannot be created is still returned, and OpenSettingsStore reports it.
std::filesystem::path DataDirectory(std::optional<std::filesystem::path> override = std::nullopt);

/// The settings store kept in `dataDir`/settings.db. Never fails: a corrupt or unreadable file is
/// moved aside and a fresh store starts; a directory that cannot be written gives an in-memory
/// store. Either case writes one line to `log` (used only during the call).
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& dataDir, std::ostream& log);
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& dataDir);

} // namespace br
