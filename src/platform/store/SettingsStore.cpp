#include "platform/store/SettingsStore.h"

#include "platform/store/MemorySettingsStore.h"
#include "platform/store/internal/SqliteSettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

namespace br {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "bannerroad";
constexpr const char* kFileName = "settings.db";
constexpr const char* kNotSaved = "; progress will not be saved this run";

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The report is one line whatever SQLite's message or the path holds, so that log scrapers and
// players pasting it see the whole of it.
void LogLine(std::ostream& log, std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    log << "bannerroad: settings: " << text << std::endl;
}

fs::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Renames the file (and the journal files that belong to it, so that a fresh store does not
// replay another file's log) to settings.db.corrupt-<UTC time>. Returns the new name, or empty.
fs::path MoveAside(const fs::path& file, std::string& error) {
    const std::string base = ".corrupt-" + UtcStamp();
    std::error_code ec;
    fs::path aside = WithSuffix(file, base);
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = WithSuffix(file, base + "-" + std::to_string(n));
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* journal : {"-wal", "-journal"})
        if (fs::exists(WithSuffix(file, journal), ec)) fs::rename(WithSuffix(file, journal), WithSuffix(aside, journal), ec);
    fs::remove(WithSuffix(file, "-shm"), ec);
    return aside;
}

} // namespace

fs::path DataDirectory(std::optional<fs::path> override) {
    fs::path dir;
    if (override && !override->empty()) {
        dir = *override;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        // XDG base directories: a relative value is to be ignored.
        dir = fs::path(xdg) / kAppFolder;
    } else if (fs::path home = HomeDirectory(); !home.empty()) {
        dir = home / ".local" / "share" / kAppFolder;
    } else {
        std::error_code ec;
        dir = fs::temp_directory_path(ec) / kAppFolder;
    }
    std::error_code ec;
    fs::create_directories(dir, ec); // failure is reported by OpenSettingsStore, which can fall back
    return dir;
}

namespace {

std::unique_ptr<SettingsStore> InMemory(std::ostream& log, const std::string& why,
                                        const SqliteSettingsStore::Values& values = {}) {
    LogLine(log, why + kNotSaved);
    auto store = std::make_unique<MemorySettingsStore>();
    for (const auto& [key, value] : values) store->SetInt(key, value);
    return store;
}

std::unique_ptr<SettingsStore> MovedAsideAndFresh(std::ostream& log, const fs::path& file, const std::string& reason) {
    std::string moveError;
    const fs::path aside = MoveAside(file, moveError);
    const std::string what = Quoted(file) + " is unreadable or corrupt (" + reason + ")";
    if (aside.empty()) return InMemory(log, what + " and could not be moved aside (" + moveError + ")");

    auto fresh = SqliteSettingsStore::Open(file);
    if (!fresh.store)
        return InMemory(log, what + "; moved it to " + Quoted(aside) + " but a fresh store cannot be opened either (" +
                                 fresh.reason + ")");
    LogLine(log, what + "; moved it to " + Quoted(aside) + " and started with fresh settings");
    return std::move(fresh.store);
}

// The file could not be opened for writing: what it holds still counts for this run. Only a file
// SQLite itself calls damaged is moved aside, and only from a folder that allows it.
std::unique_ptr<SettingsStore> ReadOnly(std::ostream& log, const fs::path& file, const std::string& why, bool canMoveAside) {
    SqliteSettingsStore::Values values;
    std::string reason;
    bool damaged = false;
    if (SqliteSettingsStore::ReadAll(file, values, reason, damaged))
        return InMemory(log, Quoted(file) + " can be read but not written (" + why + "); it is left as it is", values);
    if (damaged && canMoveAside) return MovedAsideAndFresh(log, file, reason);
    return InMemory(log, "cannot read or write " + Quoted(file) + " (" + why + "; " + reason + "); it is left as it is");
}

} // namespace

std::unique_ptr<SettingsStore> OpenSettingsStore(const fs::path& dataDir, std::ostream& log) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir)) {
        return InMemory(log, "cannot create the data directory " + Quoted(dataDir) + " (" +
                                 (ec ? ec.message() : std::string("a file of that name is in the way")) + ")");
    }
    const fs::path file = dataDir / kFileName;
    const bool fileExists = fs::exists(fs::symlink_status(file, ec));
    // SQLite writes its journal and lock files beside the store: a folder that takes no new file
    // can only be read from, and opening for writing there would fail for the wrong reason.
    if (access(dataDir.c_str(), W_OK | X_OK) != 0) {
        const std::string why = "the data directory " + Quoted(dataDir) + " is not writable (" + std::strerror(errno) + ")";
        return fileExists ? ReadOnly(log, file, why, false) : InMemory(log, why);
    }

    auto opened = SqliteSettingsStore::Open(file);
    switch (opened.trouble) {
    case SqliteSettingsStore::Trouble::None: return std::move(opened.store);
    case SqliteSettingsStore::Trouble::Damaged: return MovedAsideAndFresh(log, file, opened.reason);
    case SqliteSettingsStore::Trouble::CannotWrite: return ReadOnly(log, file, opened.reason, true);
    case SqliteSettingsStore::Trouble::CannotCreate: break;
    }
    return InMemory(log, "cannot open " + Quoted(file) + " (" + opened.reason + ")");
}

std::unique_ptr<SettingsStore> OpenSettingsStore(const fs::path& dataDir) { return OpenSettingsStore(dataDir, std::cerr); }

} // namespace br
