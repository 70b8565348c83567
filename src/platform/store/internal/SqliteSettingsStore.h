#pragma once
// The settings store on disk: one SQLite file, table prefs(key TEXT PRIMARY KEY, value INTEGER NOT
// NULL), WAL journal. Every write is its own committed transaction, so a process killed at any
// moment leaves every value it was told had been saved, and nothing half-written. (A power cut
// may lose the last writes before a checkpoint; the file stays consistent.)
//
// Open it through OpenSettingsStore (SettingsStore.h), which deals with files that fail to open.
#include "platform/store/SettingsStore.h"

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace br {

class SqliteSettingsStore final : public SettingsStore {
public:
    struct OpenResult {
        std::unique_ptr<SqliteSettingsStore> store; ///< null when the file could not be used
        /// True when the file exists but is not a usable settings file (not a database, damaged,
        /// unreadable, another schema): moving it aside lets a fresh store start. False when the
        /// trouble is elsewhere (directory not writable, file locked, disk full).
        bool badFile = false;
        std::string reason;
    };

    /// Opens (creating if needed) the store in `file`. On failure the file is left as it was.
    /// Failures of later reads and writes go to stderr, once.
    static OpenResult Open(const std::filesystem::path& file);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    int GetInt(const std::string& key, int defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool persistent() const override { return true; }

    const std::filesystem::path& file() const { return file_; }
    /// Reads and writes that failed since opening (only the first is logged).
    int failureCount() const { return failures_; }

private:
    SqliteSettingsStore(std::filesystem::path file, sqlite3* db);
    bool Prepare(std::string& error);
    /// Runs a statement that returns no rows; resets it whatever happens.
    bool Run(sqlite3_stmt* statement, const char* what, const std::string& key);
    void ReportFailure(const char* what, const std::string& key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    int failures_ = 0;
};

} // namespace br
