// Another process holding the settings file: a second connection in this process stands in for
// it, holding SQLite's write lock as a running copy of the game or a tool would.
#include "StoreTestSupport.h"
#include "platform/store/SettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <sstream>

namespace br {
namespace {

namespace fs = std::filesystem;
using br::testing::TempDir;
using ::testing::HasSubstr;

// A raw connection to the store's file, as another process would have.
class OtherProcess {
public:
    explicit OtherProcess(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        sqlite3_busy_timeout(db_, 0);
    }
    ~OtherProcess() { sqlite3_close(db_); }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    void Exec(const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    /// What the file holds under `key`, as this connection sees it.
    std::optional<int> Read(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr), SQLITE_OK);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<int> value;
        if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

struct LockCase {
    const char* name;
    const char* begin;
};

class HeldLock : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override {
        auto store = OpenSettingsStore(dir.path(), log);
        store->SetInt("gk_lastLevelPlayedIndex", 6);
        store->SetInt("gk_gold", 40);
    }
    fs::path file() const { return dir.path() / "settings.db"; }
    TempDir dir;
    std::ostringstream log;
};

TEST_P(HeldLock, OpeningReadsTheStoreOnDiskAndWritesWaitUntilTheLockGoes) {
    OtherProcess other(file());
    other.Exec(GetParam().begin);
    auto store = OpenSettingsStore(dir.path(), log);
    ASSERT_TRUE(store->persistent()) << "a lock is no reason to run from memory";
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(store->GetInt("gk_lastLevelPlayedIndex", 2), 6);

    ::testing::internal::CaptureStderr();
    store->SetInt("gk_gold", 55);
    store->SetInts(std::vector<IntWrite>{{"gk_lastLevelPlayedIndex", 7}, {"gk_difficulty", 1}});
    store->DeleteKey("gk_tutorialState");
    EXPECT_FALSE(store->Flush()) << "still locked";
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "said once, not per write: " << err;
    EXPECT_THAT(err, HasSubstr("bannerroad: settings: another process holds"));

    // Reads see what is pending; the file does not have it yet.
    EXPECT_EQ(store->GetInt("gk_gold", 0), 55);
    EXPECT_EQ(store->GetInt("gk_difficulty", 0), 1);
    EXPECT_FALSE(store->HasKey("gk_tutorialState"));
    other.Exec("ROLLBACK");
    EXPECT_EQ(other.Read("gk_gold"), 40);
    EXPECT_EQ(other.Read("gk_difficulty"), std::nullopt);

    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(other.Read("gk_gold"), 55);
    EXPECT_EQ(other.Read("gk_lastLevelPlayedIndex"), 7);
    EXPECT_EQ(other.Read("gk_difficulty"), 1);
    EXPECT_TRUE(store->Flush()) << "nothing left";
}

TEST_P(HeldLock, WhatIsStillPendingIsSavedWhenTheStoreCloses) {
    auto store = OpenSettingsStore(dir.path(), log);
    OtherProcess other(file());
    other.Exec(GetParam().begin);
    ::testing::internal::CaptureStderr();
    store->SetInt("gk_gold", 70);
    store->DeleteAll();
    store->SetInt("gk_mute", 1);
    other.Exec("ROLLBACK");
    store.reset(); // no Flush: the last save is the store's own
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, Not(HasSubstr("could not be saved")));
    EXPECT_EQ(other.Read("gk_mute"), 1);
    EXPECT_EQ(other.Read("gk_gold"), std::nullopt) << "the DeleteAll came after it";
    EXPECT_EQ(other.Read("gk_lastLevelPlayedIndex"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldLock,
                         ::testing::Values(LockCase{"Immediate", "BEGIN IMMEDIATE"}, LockCase{"Exclusive", "BEGIN EXCLUSIVE"},
                                           LockCase{"WriteInProgress",
                                                    "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 1)"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SqliteSettingsStore, ALockHeldPastTheEndOfTheRunIsReportedWithTheKeysItCost) {
    TempDir dir;
    std::ostringstream log;
    auto store = OpenSettingsStore(dir.path(), log);
    OtherProcess other(dir.path() / "settings.db");
    other.Exec("BEGIN IMMEDIATE");
    ::testing::internal::CaptureStderr();
    store->SetInt("gk_gold", 3);
    store->SetInt("gk_diamond", 4);
    store.reset(); // waits a moment for the lock, then gives up
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("2 change(s) could not be saved"));
    EXPECT_THAT(err, HasSubstr("'gk_diamond', 'gk_gold'"));
    other.Exec("ROLLBACK");
    EXPECT_EQ(other.Read("gk_gold"), std::nullopt);
}

// A file a tool keeps in rollback-journal mode: its exclusive lock stops even readers, so opening
// fails as busy. Busy is not damage: the file keeps its place and what it holds is read.
TEST(SqliteSettingsStore, AFileThatStaysLockedWhileOpeningIsNeitherMovedAsideNorLost) {
    TempDir dir;
    std::ostringstream log;
    OpenSettingsStore(dir.path(), log)->SetInt("gk_lastLevelPlayedIndex", 6);
    const fs::path file = dir.path() / "settings.db";
    OtherProcess other(file);
    other.Exec("PRAGMA journal_mode=DELETE");
    other.Exec("BEGIN EXCLUSIVE");
    auto store = OpenSettingsStore(dir.path(), log); // waits out the open's patience, then reads
    EXPECT_EQ(store->GetInt("gk_lastLevelPlayedIndex", 2), 6);
    EXPECT_THAT(log.str(), Not(HasSubstr("corrupt")));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_THAT(e.path().filename().string(), Not(HasSubstr("corrupt"))) << "moved aside";
    other.Exec("ROLLBACK");
    EXPECT_EQ(other.Read("gk_lastLevelPlayedIndex"), 6);
}

} // namespace
} // namespace br
