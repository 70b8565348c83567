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
constexpr const char* kNotSaved = "; settings will not be saved this run";

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The report is one line whatever SQLite's message or the path holds, so that log scrapers and
// players pasting it see the whole of it.
void LogLine(std::ostream& log, std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    log << "settings: " << text << std::endl;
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

std::unique_ptr<SettingsStore> OpenSettingsStore(const fs::path& dataDir, std::ostream& log) {
    auto inMemory = [&](const std::string& why) -> std::unique_ptr<SettingsStore> {
        LogLine(log, why + kNotSaved);
        return std::make_unique<MemorySettingsStore>();
    };

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir)) {
        return inMemory("cannot create the data directory " + Quoted(dataDir) + " (" +
                        (ec ? ec.message() : std::string("a file of that name is in the way")) + ")");
    }
    if (access(dataDir.c_str(), W_OK | X_OK) != 0)
        return inMemory("the data directory " + Quoted(dataDir) + " is not writable (" + std::strerror(errno) + ")");

    const fs::path file = dataDir / kFileName;
    auto first = SqliteSettingsStore::Open(file);
    if (first.store) return std::move(first.store);
    if (!first.badFile) return inMemory("cannot open " + Quoted(file) + " (" + first.reason + ")");

    std::string moveError;
    const fs::path aside = MoveAside(file, moveError);
    const std::string what = Quoted(file) + " is unreadable or corrupt (" + first.reason + ")";
    if (aside.empty()) return inMemory(what + " and could not be moved aside (" + moveError + ")");

    auto fresh = SqliteSettingsStore::Open(file);
    if (!fresh.store)
        return inMemory(what + "; moved it to " + Quoted(aside) + " but a fresh store cannot be opened either (" +
                        fresh.reason + ")");
    LogLine(log, what + "; moved it to " + Quoted(aside) + " and started with fresh settings");
    return std::move(fresh.store);
}

std::unique_ptr<SettingsStore> OpenSettingsStore(const fs::path& dataDir) { return OpenSettingsStore(dataDir, std::cerr); }

} // namespace br
