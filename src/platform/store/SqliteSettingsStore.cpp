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

// A write waits this long for another process's lock before it is kept for later: a few frames'
// worth of stalls at most, never the whole frame budget.
constexpr int kWriteWaitMs = 4;
// Opening happens before the first frame, and the final save after the last: waiting there costs
// no frame.
constexpr int kOpenWaitMs = 2000;
constexpr int kExitWaitMs = 2000;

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

// What SQLite says about the bytes of the file itself. Every other failure (locks, permissions,
// a journal that cannot be made, a full disk) leaves the file's settings as good as they were.
bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsLock(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string OneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

// A file: URI of `file`, for the open that must not touch anything beside it.
std::string FileUri(const std::filesystem::path& file, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

// SQLite deletes a file's -wal when the last connection to it closes, even a connection that found
// the file unreadable: the last writes of a damaged file would be gone before the file is moved
// aside with its log. Until the file has proved sound, closing keeps the log where it is.
void KeepLogOnClose(sqlite3* db, bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

int ClampedInt(sqlite3_stmt* s, int column) {
    return static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_column_int64(s, column), INT_MIN, INT_MAX));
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
    const auto status = std::filesystem::symlink_status(file, ec);
    const bool existed = std::filesystem::exists(status);
    auto fail = [&](Trouble trouble, std::string reason) {
        result.trouble = trouble;
        result.reason = std::move(reason);
        return std::move(result);
    };
    // A problem with a file that exists is damage only when SQLite says so; without a file, it is
    // the directory's.
    auto failWith = [&](int code, std::string reason) {
        const Trouble t = !existed ? Trouble::CannotCreate : IsDamage(code) ? Trouble::Damaged : Trouble::CannotWrite;
        return fail(t, std::move(reason));
    };
    // A directory where the file goes holds no settings to lose, and no store can start until it moves.
    if (existed && std::filesystem::is_directory(status)) return fail(Trouble::Damaged, "unable to open: it is a directory");

    Connection conn;
    int rc = sqlite3_open_v2(file.c_str(), &conn.get(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, conn.get() ? sqlite3_errmsg(conn.get()) : sqlite3_errstr(rc));
    sqlite3* db = conn.get();
    KeepLogOnClose(db, true);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenWaitMs);
    // SQLite quietly opens read-only what it may not write; that store is read by the caller.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(Trouble::CannotWrite, "the file cannot be opened for writing");

    // The first statement reads the header: a file that is no database fails here.
    std::string mode;
    rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return failWith(rc, sqlite3_errmsg(db));
    // NORMAL: with WAL a committed write survives the game being killed at any moment; only a
    // power cut can lose the last few. FULL syncs the disk on every write, 3 ms each here and far
    // more on phone flash, which the four writes at the end of a level would turn into a hitch.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, sqlite3_errmsg(db));

    // Damage deeper in the file would otherwise surface as lost values in the middle of a level.
    std::string check;
    rc = QueryText(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return failWith(rc, sqlite3_errmsg(db));
    if (check != "ok") return fail(Trouble::Damaged, "integrity check failed: " + check);

    int objects = 0;
    rc = CountSchemaObjects(db, objects);
    if (rc != SQLITE_OK) return failWith(rc, sqlite3_errmsg(db));
    if (objects == 0) {
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failWith(rc, sqlite3_errmsg(db));
    }
    std::vector<Column> cols;
    rc = ReadColumns(db, cols);
    if (rc != SQLITE_OK) return failWith(rc, sqlite3_errmsg(db));
    if (std::string problem = SchemaProblem(cols); !problem.empty()) return fail(Trouble::Damaged, problem);

    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file, conn.release()));
    std::string error;
    if (!store->Prepare(error)) return fail(Trouble::CannotWrite, error);
    sqlite3_busy_timeout(store->db_, kWriteWaitMs);
    KeepLogOnClose(store->db_, false);
    result.store = std::move(store);
    return result;
}

bool SqliteSettingsStore::ReadAll(const std::filesystem::path& file, Values& out, std::string& reason, bool& damaged) {
    damaged = false;
    // A file with no journal beside it holds everything: read it as immutable, which takes no
    // lock and makes no file (a read-only connection would leave -wal and -shm files of this
    // user behind, which the file's owner might then not be able to write). A journal that still
    // holds writes is read through a read-only connection, with the immutable read as the last
    // resort when that cannot work.
    std::error_code ec;
    const std::filesystem::path wal = std::filesystem::path(file).concat("-wal");
    const bool journalHoldsWrites = std::filesystem::is_regular_file(wal, ec) && std::filesystem::file_size(wal, ec) > 0;
    std::vector<const char*> queries = {"immutable=1"};
    if (journalHoldsWrites) queries.insert(queries.begin(), "mode=ro");
    for (const char* query : queries) {
        Connection conn;
        const std::string uri = FileUri(file, query);
        int rc = sqlite3_open_v2(uri.c_str(), &conn.get(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* s = nullptr;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(conn.get(), 1);
            sqlite3_busy_timeout(conn.get(), kOpenWaitMs);
            rc = sqlite3_prepare_v2(conn.get(), "SELECT key, value FROM prefs", -1, &s, nullptr);
        }
        Values values;
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) values.insert_or_assign(ColumnText(s, 0), ClampedInt(s, 1));
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        if (rc == SQLITE_OK) {
            out = std::move(values);
            return true;
        }
        reason = conn.get() ? sqlite3_errmsg(conn.get()) : sqlite3_errstr(rc);
        if (IsDamage(rc)) {
            damaged = true;
            return false;
        }
    }
    return false;
}

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (!Save(kExitWaitMs)) {
        std::string keys;
        if (pendingClear_) keys = "(every key deleted)";
        for (const auto& [key, value] : pending_) keys += (keys.empty() ? "'" : ", '") + key + "'";
        std::cerr << OneLine("bannerroad: settings: " + std::to_string(pendingCount()) + " change(s) could not be saved in '" +
                             file_.string() + "' before exit: " + keys)
                  << std::endl;
    }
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

void SqliteSettingsStore::ReportReadFailure(const std::string& key) {
    // One line is enough to tell the player's bug report what went wrong; a failing disk would
    // otherwise repeat it on every read.
    if (std::exchange(readFailureReported_, true)) return;
    std::cerr << OneLine("bannerroad: settings: could not read '" + key + "' in '" + file_.string() + "' (" +
                         sqlite3_errmsg(db_) + "); further failures are not reported")
              << std::endl;
}

void SqliteSettingsStore::ReportSaveFailure(int code, const std::string& key) {
    const bool lock = IsLock(code);
    if (std::exchange(lock ? lockReported_ : saveFailureReported_, true)) return;
    const std::string what = lock ? "another process holds '" + file_.string() + "'"
                                  : "could not save '" + key + "' in '" + file_.string() + "' (" + sqlite3_errstr(code) + ")";
    std::cerr << OneLine("bannerroad: settings: " + what + "; changes are kept and saved as soon as it can be done")
              << std::endl;
}

std::optional<std::optional<int>> SqliteSettingsStore::PendingValue(const std::string& key) const {
    if (const auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (pendingClear_) return std::optional<int>();
    return std::nullopt;
}

int SqliteSettingsStore::SaveInTransaction(std::string& failedKey) {
    auto step = [](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    if (pendingClear_) {
        failedKey = "every key";
        if (const int rc = step(deleteAll_); rc != SQLITE_OK) return rc;
    }
    for (const auto& [key, value] : pending_) {
        failedKey = key;
        sqlite3_stmt* s = value ? set_ : delete_;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) sqlite3_bind_int64(s, 2, *value);
        if (const int rc = step(s); rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

bool SqliteSettingsStore::Save(int waitMs) {
    if (pending_.empty() && !pendingClear_) return true;
    sqlite3_busy_timeout(db_, waitMs);
    std::string failedKey = pending_.empty() ? "every key" : pending_.begin()->first;
    // IMMEDIATE takes the write lock up front, so a lock held elsewhere fails here, before any
    // statement, and the wait is the busy timeout alone.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = SaveInTransaction(failedKey);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(db_, kWriteWaitMs);
    if (rc != SQLITE_OK) {
        ReportSaveFailure(rc, failedKey);
        return false;
    }
    pending_.clear();
    pendingClear_ = false;
    return true;
}

bool SqliteSettingsStore::Flush() { return Save(0); }

std::map<std::string, int> SqliteSettingsStore::AllValues() {
    std::map<std::string, int> values;
    if (!pendingClear_) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            // As GetInt reads them: integers only, clamped to int.
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) values.insert_or_assign(ColumnText(s, 0), ClampedInt(s, 1));
        }
        if (rc != SQLITE_DONE) ReportReadFailure("(every key)");
        sqlite3_finalize(s);
    }
    for (const auto& [key, value] : pending_) {
        if (value) values.insert_or_assign(key, *value);
        else values.erase(key);
    }
    return values;
}

int SqliteSettingsStore::GetInt(const std::string& key, int defaultValue) {
    if (const auto pending = PendingValue(key)) return pending->value_or(defaultValue);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int value = defaultValue;
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        // Only integers count: a value edited by hand into text reads as absent, and one outside
        // the range of int is clamped rather than wrapped.
        if (sqlite3_column_type(get_, 0) == SQLITE_INTEGER) value = ClampedInt(get_, 0);
    } else if (rc != SQLITE_DONE) {
        ReportReadFailure(key);
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return value;
}

bool SqliteSettingsStore::HasKey(const std::string& key) {
    if (const auto pending = PendingValue(key)) return pending->has_value();
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportReadFailure(key);
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return rc == SQLITE_ROW;
}

void SqliteSettingsStore::SetInt(const std::string& key, int value) {
    pending_.insert_or_assign(key, value);
    Save(kWriteWaitMs);
}

void SqliteSettingsStore::SetInts(std::span<const IntWrite> writes) {
    for (const IntWrite& w : writes) pending_.insert_or_assign(w.key, w.value);
    Save(kWriteWaitMs);
}

void SqliteSettingsStore::DeleteKey(const std::string& key) {
    pending_.insert_or_assign(key, std::nullopt);
    Save(kWriteWaitMs);
}

void SqliteSettingsStore::DeleteAll() {
    pending_.clear();
    pendingClear_ = true;
    Save(kWriteWaitMs);
}

} // namespace br
