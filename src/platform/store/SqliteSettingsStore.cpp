#include "platform/store/internal/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <iostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace br {

namespace {

// Another instance of the game may hold the file for a moment; waiting this long beats failing.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

bool EqualsNoCase(const std::string& a, const char* b) {
    const std::string_view bv(b);
    return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Failures that say nothing about the file itself: moving it aside would throw away good settings.
bool IsTransient(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT: return true;
    default: return false;
    }
}

class Connection {
public:
    ~Connection() {
        if (db_) sqlite3_close_v2(db_);
    }
    sqlite3*& get() { return db_; }
    sqlite3* release() { return std::exchange(db_, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// Runs a statement whose first column of its first row is text (pragmas), or none.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        out = ColumnText(s, 0);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

struct Column {
    std::string name, type;
    bool notNull = false;
    int pk = 0;
};

int ReadColumns(sqlite3* db, std::vector<Column>& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        out.push_back({ColumnText(s, 0), ColumnText(s, 1), sqlite3_column_int(s, 2) != 0, sqlite3_column_int(s, 3)});
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int CountSchemaObjects(sqlite3* db, int& count) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        count = sqlite3_column_int(s, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

// Empty when the columns are exactly the ones this store writes; otherwise what differs.
std::string SchemaProblem(const std::vector<Column>& cols) {
    if (cols.empty()) return "it has no prefs table";
    const bool keyOk = cols.size() == 2 && cols[0].name == "key" && EqualsNoCase(cols[0].type, "TEXT") && cols[0].pk == 1;
    const bool valueOk = cols.size() == 2 && cols[1].name == "value" && EqualsNoCase(cols[1].type, "INTEGER") &&
                         cols[1].notNull && cols[1].pk == 0;
    if (keyOk && valueOk) return {};
    std::string found;
    for (const Column& c : cols) {
        if (!found.empty()) found += ", ";
        found += c.name + " " + c.type + (c.pk ? " PRIMARY KEY" : "") + (c.notNull ? " NOT NULL" : "");
    }
    return "its prefs table has other columns (" + found + ")";
}

} // namespace

SqliteSettingsStore::OpenResult SqliteSettingsStore::Open(const std::filesystem::path& file) {
    OpenResult result;
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    // A problem with a file that exists is a problem of that file; without one, of the directory.
    auto fail = [&](int code, std::string reason) {
        result.badFile = existed && !IsTransient(code);
        result.reason = std::move(reason);
        return std::move(result);
    };

    Connection conn;
    int rc = sqlite3_open_v2(file.c_str(), &conn.get(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, conn.get() ? sqlite3_errmsg(conn.get()) : sqlite3_errstr(rc));
    sqlite3* db = conn.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite quietly opens read-only what it may not write; a store that cannot save is no store.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file cannot be opened for writing");

    // The first statement reads the header: a file that is no database fails here.
    std::string mode;
    rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    // NORMAL: with WAL a committed write survives the game being killed at any moment; only a
    // power cut can lose the last few. FULL syncs the disk on every write, 3 ms each here and far
    // more on phone flash, which the four writes at the end of a level would turn into a hitch.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));

    // Damage deeper in the file would otherwise surface as lost values in the middle of a level.
    std::string check;
    rc = QueryText(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + check);

    int objects = 0;
    rc = CountSchemaObjects(db, objects);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (objects == 0) {
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    }
    std::vector<Column> cols;
    rc = ReadColumns(db, cols);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (std::string problem = SchemaProblem(cols); !problem.empty()) return fail(SQLITE_CORRUPT, problem);

    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file, conn.release()));
    std::string error;
    if (!store->Prepare(error)) {
        result.reason = error;
        return result;
    }
    result.store = std::move(store);
    return result;
}

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    for (sqlite3_stmt* s : {get_, set_, delete_, deleteAll_}) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

bool SqliteSettingsStore::Prepare(std::string& error) {
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&set_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void SqliteSettingsStore::ReportFailure(const char* what, const std::string& key) {
    // One line is enough to tell the player's bug report what went wrong; a failing disk would
    // otherwise repeat it on every write.
    if (failures_++ != 0) return;
    std::string line = std::string("settings: could not ") + what + " '" + key + "' in '" + file_.string() + "' (" +
                       sqlite3_errmsg(db_) + "); further failures are not reported";
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::cerr << line << std::endl;
}

bool SqliteSettingsStore::Run(sqlite3_stmt* statement, const char* what, const std::string& key) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) ReportFailure(what, key);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

int SqliteSettingsStore::GetInt(const std::string& key, int defaultValue) {
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int value = defaultValue;
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        // Only integers count: a value edited by hand into text reads as absent, and one outside
        // the range of int is clamped rather than wrapped.
        if (sqlite3_column_type(get_, 0) == SQLITE_INTEGER)
            value = static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_column_int64(get_, 0), INT_MIN, INT_MAX));
    } else if (rc != SQLITE_DONE) {
        ReportFailure("read", key);
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return value;
}

bool SqliteSettingsStore::HasKey(const std::string& key) {
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportFailure("read", key);
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return rc == SQLITE_ROW;
}

void SqliteSettingsStore::SetInt(const std::string& key, int value) {
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(set_, 2, value);
    Run(set_, "save", key);
}

void SqliteSettingsStore::DeleteKey(const std::string& key) {
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Run(delete_, "delete", key);
}

void SqliteSettingsStore::DeleteAll() { Run(deleteAll_, "delete", "every key"); }

} // namespace br
