#pragma once
// What persists between runs: integers under text keys. Booleans are stored as 0 and 1 by callers.
//
// Game code sees only this interface. The shell opens the SQLite-backed store in the data
// directory (OpenSettingsStore); tests use MemorySettingsStore.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace br {

/// One value of a group that is stored together (SettingsStore::SetInts).
struct IntWrite {
    std::string key;
    int value = 0;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// The stored value, or `defaultValue` when the key is absent. Writes not yet saved (see
    /// Flush) are seen.
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    /// Replaces the value. A persistent store saves it before returning unless another process
    /// holds the file; then the write is kept and saved by a later Flush. No write is ever dropped
    /// while the process lives, and none blocks the caller for more than a few milliseconds.
    virtual void SetInt(const std::string& key, int value) = 0;
    /// Replaces every value as one transaction: a process killed at any moment leaves all of them
    /// or none, so values that only make sense together (a level and its difficulty) never tear.
    virtual void SetInts(std::span<const IntWrite> writes) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    /// Removes every key: every reader falls back to its default.
    virtual void DeleteAll() = 0;
    /// False for a store whose values end with the process (tests, or the fallback used when the
    /// settings cannot be written).
    virtual bool persistent() const = 0;
    /// Every stored value by key, writes not yet saved included: what a run started from, for a
    /// replay to start from the same. A store that cannot list its keys gives none.
    virtual std::map<std::string, int> AllValues() { return {}; }
    /// Tries again, without waiting, to save writes that could not be saved yet (another process
    /// held the file). True when nothing is left to save. Called every frame (Prefs); a store
    /// saves what is still pending, waiting a little, when it is destroyed.
    virtual bool Flush() { return true; }
};

/// Where the game keeps its files: `override` when given (the shell's --data-dir), else
/// $XDG_DATA_HOME/bannerroad, else ~/.local/share/bannerroad. Created if missing; a directory
/// that cannot be created is still returned, and OpenSettingsStore reports it.
std::filesystem::path DataDirectory(std::optional<std::filesystem::path> override = std::nullopt);

/// The settings store kept in `dataDir`/settings.db. Never fails, and reading is kept apart from
/// writing:
///  - a file SQLite reports as damaged (or of another schema, or a directory in its place) is
///    moved aside and a fresh store starts;
///  - a readable file that cannot be written (read-only file or folder, another owner, a journal
///    that cannot be made) is read, left exactly as it is, and the run goes on in memory from its
///    values;
///  - with nothing to read and nowhere to write, the run starts from empty settings in memory.
/// Each of these writes one line, "bannerroad: settings: ...", to `log` (used only during the
/// call). A file held under a lock by another process is opened all the same: writes wait
/// pending (SetInt) until the lock goes.
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& dataDir, std::ostream& log);
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& dataDir);

} // namespace br
