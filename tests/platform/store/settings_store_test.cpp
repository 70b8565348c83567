/*
 * Pins down the behaviour of SettingsStore and DataDirectory. One parameterised suite runs the
 * same reads, writes and deletes against the memory store and the SQLite store; the tests after it
 * look at the file itself, partly through raw SQLite connections. The damage tests spoil
 * settings.db first, then open the store and expect a renamed copy, a log message and an empty
 * store that works. Each test has its own TempDir, and where a store is closed and reopened the
 * values must come from disk.
 */
#include "StoreTestSupport.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace br {
namespace {

namespace fs = std::filesystem;
using br::testing::EnvGuard;
using br::testing::TempDir;
using ::testing::HasSubstr;

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// settings.db.corrupt-YYYYMMDDTHHMMSSZ, with -N when several land in one second.
bool IsCorruptCopyName(const std::string& name) {
    const std::string prefix = "settings.db.corrupt-";
    const std::string shape = "ddddddddTddddddZ";
    // The length test comes first because the loop indexes name without checking: 20 characters of
    // prefix and 16 of timestamp make 36 the shortest name accepted.
    if (name.size() < prefix.size() + shape.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = name[prefix.size() + i];
        // A 'd' in the shape stands for one digit; 'T' and 'Z' must match exactly. The cast
        // matters because isdigit is undefined for negative char values, which non-ASCII bytes can
        // be.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
    }
    const std::string rest = name.substr(prefix.size() + shape.size());
    // Accepts nothing or "-1", "-12" and so on, but not a bare "-". A log moved aside as
    // "...Z-wal" is refused too, so CorruptCopies does not count it as a second copy.
    return rest.empty() || (rest.size() > 1 && rest[0] == '-' &&
                            std::all_of(rest.begin() + 1, rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
}

// The order follows the directory iterator, which promises none, so callers should not rely on
// which copy comes first.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (IsCorruptCopyName(e.path().filename().string())) out.push_back(e.path());
    return out;
}

// --- The contract every store keeps ----------------------------------------------------------------

struct StoreKind {
    const char* name;
    // Returns a store ready for use; dir and log belong to the fixture, and a kind that needs
    // neither may ignore them.
    std::function<std::unique_ptr<SettingsStore>(const fs::path& dir, std::ostream& log)> open;
};

class EveryStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { store = GetParam().open(dir.path(), log); }
    // Members are destroyed in reverse order, so the store closes while its log stream and
    // directory still exist. Keep store declared last.
    TempDir dir;
    std::ostringstream log;
    std::unique_ptr<SettingsStore> store;
};

TEST_P(EveryStore, YieldsTheDefaultForAbsentKeysAndTheLastWrittenValueOtherwise) {
    EXPECT_EQ(store->GetInt("gk_gold", 0), 0);
    EXPECT_EQ(store->GetInt("gk_lastLevelPlayedIndex", 2), 2);
    EXPECT_FALSE(store->HasKey("gk_gold"));

    // Keys are data, never SQL: quotes and statements in them are stored as written.
    const struct {
        std::string key;
        int value;
    } cases[] = {
        {"gk_gold", 125},          {"gk_gold", 7}, // overwrite
        {"", -1},                  {"gk_mute", 1},
        {"it's'; DROP TABLE prefs; --", 42},
        {"schlüssel ✓", INT_MIN},  {"max", INT_MAX},
    };
    // Written in table order: gk_gold becomes 125 and then 7, so the read below must give 7.
    for (const auto& c : cases) store->SetInt(c.key, c.value);
    EXPECT_EQ(store->GetInt("gk_gold", 0), 7);
    // The empty string is a key like any other, and its stored -1 must not be mistaken for
    // "absent".
    EXPECT_EQ(store->GetInt("", 0), -1);
    EXPECT_EQ(store->GetInt("it's'; DROP TABLE prefs; --", 0), 42);
    EXPECT_EQ(store->GetInt("schlüssel ✓", 0), INT_MIN);
    EXPECT_EQ(store->GetInt("max", 0), INT_MAX);
    EXPECT_TRUE(store->HasKey("gk_mute"));
    EXPECT_FALSE(store->HasKey("gk_Mute")) << "keys are case-sensitive";
    EXPECT_EQ(log.str(), "");
}

TEST_P(EveryStore, DeletingAKeyOrEveryKeyBringsBackTheDefaults) {
    store->SetInt("gk_gold", 10);
    store->SetInt("gk_diamond", 3);
    store->SetInt("gk_difficulty", 2);

    store->DeleteKey("gk_gold");
    store->DeleteKey("never_written"); // harmless
    EXPECT_FALSE(store->HasKey("gk_gold"));
    // The default is a value never written here, so a leftover 10 or a plain 0 would show.
    EXPECT_EQ(store->GetInt("gk_gold", -5), -5);
    EXPECT_EQ(store->GetInt("gk_diamond", 0), 3);

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("gk_diamond"));
    EXPECT_FALSE(store->HasKey("gk_difficulty"));
    EXPECT_EQ(store->GetInt("gk_difficulty", 0), 0);

    store->SetInt("gk_gold", 1); // still usable after clearing
    EXPECT_EQ(store->GetInt("gk_gold", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, EveryStore,
    ::testing::Values(StoreKind{"Memory", [](const fs::path&, std::ostream&) -> std::unique_ptr<SettingsStore> {
                                    // Holds its values in memory, so the directory and the log go
                                    // unused; the contract is the same as for the SQLite store.
                                    return std::make_unique<MemorySettingsStore>();
                                }},
                      StoreKind{"Sqlite", [](const fs::path& dir, std::ostream& log) {
                                    return OpenSettingsStore(dir, log);
                                }}),
    [](const auto& param) { return std::string(param.param.name); });

// --- On disk -------------------------------------------------------------------------------------------

TEST(SqliteSettingsStore, KeepsValuesAcrossReopeningInTheDocumentedTable) {
    TempDir dir;
    std::ostringstream log;
    {
        // The store closes at the end of this block, so the next block can only see what reached
        // the file.
        auto store = OpenSettingsStore(dir.path(), log);
        ASSERT_TRUE(store->persistent());
        store->SetInt("gk_gold", 300);
        store->SetInt("gk_tutorialState", 1);
        store->SetInt("gone", 5);
        store->DeleteKey("gone");
    }
    {
        auto store = OpenSettingsStore(dir.path(), log);
        EXPECT_EQ(store->GetInt("gk_gold", 0), 300);
        EXPECT_EQ(store->GetInt("gk_tutorialState", 0), 1);
        EXPECT_FALSE(store->HasKey("gone"));
        store->DeleteAll();
    }
    // Opened a third time to show that the DeleteAll was saved too, not just applied to the open
    // store.
    EXPECT_FALSE(OpenSettingsStore(dir.path(), log)->HasKey("gk_gold"));
    EXPECT_EQ(log.str(), "");

    // Other tools (and bug reports) read the file directly: the schema and journal mode are fixed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // SQLite keeps the text of the CREATE TABLE statement in sqlite_schema, so the substring check
    // below fixes column names, types, order and constraints at once.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = 'prefs'", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_THAT(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                HasSubstr("prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"));
    sqlite3_finalize(s);
    // WAL mode is recorded in the database file, so this new connection reports it without setting
    // it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(SqliteSettingsStore, WritesAreVisibleToAnotherConnectionAsSoonAsSetIntReturns) {
    TempDir dir;
    std::ostringstream log;
    auto store = OpenSettingsStore(dir.path(), log);
    store->SetInt("gk_gold", 11);
    auto second = OpenSettingsStore(dir.path(), log); // while the first is still open
    EXPECT_EQ(second->GetInt("gk_gold", 0), 11);
    store->SetInt("gk_gold", 12);
    // The second store was opened before this write, so one that read the file just once, when
    // opening, would still answer 11.
    EXPECT_EQ(second->GetInt("gk_gold", 0), 12);
    EXPECT_EQ(log.str(), "");
}

// Runs SQL on a connection of its own, past the store. Opening creates the file if it is missing,
// which lets the damage cases build a foreign database from nothing. A failed ASSERT leaves this
// helper but not the test that called it.
void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // Closed before rc is checked, because a failing ASSERT returns at once and would leave the
    // connection open.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
}

TEST(SqliteSettingsStore, AValueEditedIntoTextReadsAsTheDefault) {
    TempDir dir;
    std::ostringstream log;
    // The temporary store is gone at the end of this statement, before Exec edits the file.
    OpenSettingsStore(dir.path(), log)->SetInt("gk_gold", 1);
    Exec(dir.path() / "settings.db",
         "UPDATE prefs SET value = 'lots' WHERE key = 'gk_gold'; INSERT INTO prefs VALUES('big', 9000000000)");
    auto store = OpenSettingsStore(dir.path(), log);
    // SQLite lets text sit in an INTEGER column when it cannot be converted, so the store has to
    // check the type it reads; a plain integer read of 'lots' would give 0, not 4.
    EXPECT_EQ(store->GetInt("gk_gold", 4), 4);
    // 9000000000 is above INT_MAX (2147483647); cut down to 32 bits it would come out as
    // 410065408.
    EXPECT_EQ(store->GetInt("big", 0), INT_MAX) << "out-of-range values clamp instead of wrapping";
    EXPECT_EQ(log.str(), "");
}

// --- Damaged files ---------------------------------------------------------------------------------------

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // trunc replaces any earlier content, and the stream is flushed and closed on return, so the
    // store opened next sees all the bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct DamageCase {
    const char* name;
    // Gets the path settings.db will have in an empty directory, and must leave something there
    // that cannot be used as a store.
    std::function<void(const fs::path& file)> damage;
    const char* reason; ///< part of the one log line
};

class DamagedSettingsFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSettingsFile, IsMovedAsideWithOneLogLineAndAFreshStoreStarts) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    GetParam().damage(file);

    std::ostringstream log;
    auto store = OpenSettingsStore(dir.path(), log);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(LineCount(log.str()), 1) << log.str();
    EXPECT_THAT(log.str(), HasSubstr(file.string()));
    EXPECT_THAT(log.str(), HasSubstr(GetParam().reason));
    const auto copies = CorruptCopies(dir.path());
    // ASSERT rather than EXPECT, because copies[0] is read on the next line.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_THAT(log.str(), HasSubstr(copies[0].filename().string()));

    EXPECT_EQ(store->GetInt("gk_gold", 8), 8);
    store->SetInt("gk_gold", 9);
    // Closes the store so that the reopening below reads the 9 from the file, and a second damage
    // report would show up in again.
    store.reset();

    std::ostringstream again;
    EXPECT_EQ(OpenSettingsStore(dir.path(), again)->GetInt("gk_gold", 0), 9);
    EXPECT_EQ(again.str(), "") << "the fresh file is healthy";
}

// Uses only the directory of file, so file must be the settings.db in it. The store closes on
// return, before the caller touches the bytes.
void MakeStoreWithRows(const fs::path& file, int rows) {
    std::ostringstream log;
    auto store = OpenSettingsStore(file.parent_path(), log);
    for (int i = 0; i < rows; ++i) store->SetInt("a_fairly_long_key_to_fill_pages_" + std::to_string(i), i);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettingsFile,
    ::testing::Values(
        DamageCase{"GarbageBytes",
                   [](const fs::path& f) { WriteBytes(f, std::string(3000, '\x5a') + "not a database at all"); },
                   "not a database"},
        DamageCase{"TruncatedHeader", [](const fs::path& f) { WriteBytes(f, "SQLite format 3"); }, "not a database"},
        DamageCase{"DamagedPage",
                   [](const fs::path& f) {
                       // Keys are 33 to 35 bytes long, so 400 of them take about 13.9 kB, more
                       // than the 12288 bytes skipped below. With fewer rows the scribble could
                       // land past the end of the data.
                       MakeStoreWithRows(f, 400);
                       // Scribble over a b-tree page well past the header.
                       std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
                       // Opened for reading as well as writing, the file keeps its content; only
                       // 600 bytes from offset 3 * 4096 = 12288 change. The header stays intact,
                       // so the damage has to be found deeper in the file.
                       io.seekp(3 * 4096);
                       io << std::string(600, '\xff');
                   },
                   "corrupt"},
        DamageCase{"PrefsTableMissing",
                   [](const fs::path& f) { Exec(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
                   "no prefs table"},
        DamageCase{"PrefsTableWithOtherColumns",
                   [](const fs::path& f) { Exec(f, "CREATE TABLE prefs(name TEXT PRIMARY KEY, amount REAL)"); },
                   "other columns"},
        DamageCase{"ValueMayBeNull",
                   [](const fs::path& f) { Exec(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)"); },
                   "other columns"},
        DamageCase{"DirectoryInItsPlace", [](const fs::path& f) { fs::create_directory(f); }, "unable to open"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SqliteSettingsStore, KeepsTheDamagedBytesInTheCopyAndNamesEachCopyApart) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    const std::string junk = "\x01\x02 junk that is not a database";
    std::ostringstream log;
    for (int round = 0; round < 2; ++round) { // twice within one second: names must not collide
        WriteBytes(file, junk);
        // Closes the store at once, so the fresh file it made can be removed before the next
        // round.
        OpenSettingsStore(dir.path(), log).reset();
        fs::remove(file);
    }
    const auto copies = CorruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 2u);
    for (const auto& copy : copies) {
        std::ifstream in(copy, std::ios::binary);
        // Byte for byte the same: moving the file aside must not repair or rewrite it.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
    }
    // Both rounds share one log, which gives one line for each damaged file.
    EXPECT_EQ(LineCount(log.str()), 2);
}

// Gives an empty string if the file cannot be opened, so callers that need content must check for
// it.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A store whose last write is still only in its log (a leaf page, not the header page, as a crash
// mid-run leaves it) and whose header is then scribbled over: SQLite calls it no database without
// reading the log. Returns the log's bytes.
std::string DamagedFileWithItsLog(const fs::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql = "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    for (int i = 0; i < 400; ++i) sql += "INSERT INTO prefs VALUES('a_fairly_long_key_to_fill_pages_" + std::to_string(i) + "', 1);";
    // The TRUNCATE checkpoint moves all 400 rows into the main file and empties the log. With
    // automatic checkpoints off, the update of row 399 then stays in the log alone: the main file
    // says 1, the log 7.
    sql += "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 7 WHERE key = "
           "'a_fairly_long_key_to_fill_pages_399';";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // concat adds to the name without a separator, giving settings.db-wal, where SQLite looks for
    // the log; the temporary path keeps file itself unchanged.
    const fs::path wal = fs::path(file).concat("-wal");
    // Must be read while the connection is open, since closing it removes the log.
    const std::string log = ReadBytes(wal);
    sqlite3_close(db); // checkpoints and removes the log: put it back as a crash would have left it
    WriteBytes(wal, log);
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    // Overwrites exactly the 100-byte SQLite header at the start of the file and leaves the rest
    // of the page alone.
    io << std::string(100, '\x5a');
    return log;
}

TEST(SqliteSettingsStore, ADamagedFileTakesItsLogAsideWithItSoTheCopyKeepsItsLastWrites) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    const std::string log = DamagedFileWithItsLog(file);
    // A WAL file begins with a 32-byte header, so anything longer has at least begun a frame.
    // Without this check an empty log would let the comparison below prove nothing.
    ASSERT_GT(log.size(), 32u) << "the log holds a write";

    std::ostringstream out;
    auto store = OpenSettingsStore(dir.path(), out);
    ASSERT_TRUE(store->persistent()) << out.str();
    EXPECT_THAT(out.str(), HasSubstr("not a database"));
    const auto copies = CorruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    // The log must carry the copy's full name plus "-wal", or SQLite would not find it when
    // someone opens the copy.
    const fs::path copyLog = fs::path(copies[0]).concat("-wal");
    ASSERT_TRUE(fs::exists(copyLog)) << "the copy lost its last writes";
    // Compared as a bool so that a mismatch does not print the binary log.
    EXPECT_TRUE(ReadBytes(copyLog) == log);
    // A 1 here would mean the old file was still in use, a 7 that its log had been applied.
    EXPECT_EQ(store->GetInt("a_fairly_long_key_to_fill_pages_399", -1), -1) << "the fresh store starts empty";
}

TEST(SqliteSettingsStore, ReportsADamagedFileOnStandardErrorByDefault) {
    TempDir dir;
    WriteBytes(dir.path() / "settings.db", "garbage");
    ::testing::internal::CaptureStderr();
    // No log argument: this is the one damage test that relies on the default stream.
    auto store = OpenSettingsStore(dir.path());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(LineCount(err), 1) << err;
    EXPECT_THAT(err, HasSubstr("settings.db.corrupt-"));
}

TEST(SettingsStore, FallsBackToMemoryWhenTheDataDirectoryCannotBeCreated) {
    TempDir dir;
    // A regular file as the parent makes creating the directory fail whatever rights the user has,
    // which a read-only directory would not do for root.
    WriteBytes(dir.path() / "blocker", "a file where a directory should go");
    const fs::path wanted = dir.path() / "blocker" / "bannerroad";

    std::ostringstream log;
    auto store = OpenSettingsStore(wanted, log);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(LineCount(log.str()), 1) << log.str();
    EXPECT_THAT(log.str(), HasSubstr(wanted.string()));
    EXPECT_THAT(log.str(), HasSubstr("not be saved"));
    store->SetInt("gk_mute", 1); // the game still runs on it
    EXPECT_EQ(store->GetInt("gk_mute", 0), 1);
}

// --- Where the files live -------------------------------------------------------------------------------

TEST(DataDirectory, PrefersTheOverrideThenXdgDataHomeThenHome) {
    TempDir root;
    const fs::path home = root.path() / "home";
    const fs::path xdg = root.path() / "xdg";
    const fs::path homeDefault = home / ".local" / "share" / "bannerroad";
    // In each row HOME is set as well, so the first two show that the override and XDG_DATA_HOME
    // win over it.
    const struct {
        const char* what;
        std::optional<fs::path> override;
        std::optional<std::string> xdgValue;
        fs::path expected;
    } cases[] = {
        {"override wins", root.path() / "custom" / "dir", xdg.string(), root.path() / "custom" / "dir"},
        {"XDG_DATA_HOME", std::nullopt, xdg.string(), xdg / "bannerroad"},
        {"XDG_DATA_HOME unset", std::nullopt, std::nullopt, homeDefault},
        {"XDG_DATA_HOME empty", std::nullopt, std::string(), homeDefault},
        {"XDG_DATA_HOME relative is ignored", std::nullopt, std::string("relative/data"), homeDefault},
    };
    // Lives through the whole loop and puts the real HOME back at the end.
    EnvGuard homeGuard("HOME", home.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Three rows expect the same directory under HOME; without this the one made by an earlier
        // row would satisfy the is_directory check.
        fs::remove_all(c.expected);
        // nullopt unsets the variable while an empty string sets it to nothing, two cases that
        // must give the same result. The guard restores the old value after each row.
        EnvGuard xdgGuard("XDG_DATA_HOME", c.xdgValue);
        const fs::path got = DataDirectory(c.override);
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << "created if missing";
    }
}

} // namespace
} // namespace br
