#pragma once
// The settings store on disk: one SQLite file, table prefs(key TEXT PRIMARY KEY, value INTEGER NOT
// NULL), WAL journal. Every write (or group of writes, SetInts) is one committed transaction, so
// a process killed at any moment leaves every value it was told had been saved, and nothing
// half-written. (A power cut may lose the last writes before a checkpoint; the file stays
// consistent.)
//
// Another process may hold the file's write lock (a second copy of the game, a tool reading the
// file). A frame must never wait on it: a write waits a few milliseconds at most, and what could
// not be written is kept in memory, seen by every read, and saved by a later Flush (every frame,
// without waiting) or when the store is destroyed (waiting a little longer, since the run is
// over). Only when that last try fails are writes lost, and the line that says so names them.
//
// Open it through OpenSettingsStore (SettingsStore.h), which deals with files that fail to open.
#include "platform/store/SettingsStore.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace br {

class SqliteSettingsStore final : public SettingsStore {
public:
    /// Why a file could not be opened as a store, which decides what OpenSettingsStore does.
    enum class Trouble {
        None,
        /// SQLite reports it damaged, it holds another schema, or a directory stands in its place:
        /// nothing in it can be read, so moving it aside lets a fresh store start.
        Damaged,
        /// The file is there but cannot be written (read-only, another owner, a journal that
        /// cannot be made): it may still be read, and must be left alone.
        CannotWrite,
        /// No file, and none can be made here.
        CannotCreate,
    };
    struct OpenResult {
        std::unique_ptr<SqliteSettingsStore> store; ///< null when the file could not be used
        Trouble trouble = Trouble::None;
        std::string reason;
    };
    using Values = std::map<std::string, int, std::less<>>;

    /// Opens (creating if needed) the store in `file`. On failure the file is left as it was.
    /// Failures of later reads and writes go to stderr, once each kind.
    static OpenResult Open(const std::filesystem::path& file);

    /// Every value in `file`, read without writing anything, not even a lock or journal file
    /// beside it. On failure says why, and whether SQLite found the file damaged.
    static bool ReadAll(const std::filesystem::path& file, Values& out, std::string& reason, bool& damaged);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    int GetInt(const std::string& key, int defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    void SetInts(std::span<const IntWrite> writes) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool persistent() const override { return true; }
    bool Flush() override;
    std::map<std::string, int> AllValues() override;

    const std::filesystem::path& file() const { return file_; }
    /// Keys written or deleted but not yet saved (DeleteAll counts as one).
    std::size_t pendingCount() const { return pending_.size() + (pendingClear_ ? 1 : 0); }

private:
    SqliteSettingsStore(std::filesystem::path file, sqlite3* db);
    bool Prepare(std::string& error);
    /// Saves every pending change in one transaction, waiting up to `waitMs` for another
    /// process's lock. On failure nothing is saved and everything stays pending.
    bool Save(int waitMs);
    int SaveInTransaction(std::string& failedKey);
    /// What a read finds in memory before the file: the pending value, or absent after a pending
    /// DeleteAll; nullopt when the file decides.
    std::optional<std::optional<int>> PendingValue(const std::string& key) const;
    void ReportReadFailure(const std::string& key);
    void ReportSaveFailure(int code, const std::string& key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    /// Written (a value) or deleted (nullopt) and not saved yet; ordered, so a save is repeatable.
    std::map<std::string, std::optional<int>, std::less<>> pending_;
    bool pendingClear_ = false; ///< a DeleteAll not saved yet: it goes before pending_
    bool readFailureReported_ = false;
    bool lockReported_ = false;
    bool saveFailureReported_ = false;
};

} // namespace br
