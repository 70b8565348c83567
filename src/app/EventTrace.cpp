#include "app/EventTrace.h"

#include "platform/core/World.h"

#include <cassert>
#include <cerrno>
#include <cstring>

namespace br::app {

namespace {

namespace fs = std::filesystem;

/// The files the game itself keeps in its data folder (and SQLite's companions of the store).
bool GameFileName(const std::string& name) {
    for (const char* own : {"settings.db", "analytics-outbox.jsonl", "analytics-settings.json"})
        if (name.rfind(own, 0) == 0) return true;
    return false;
}

/// True when `file` is the data folder, one of the files already in it (by identity: through a
/// link or a second hard link too), or would be one of the files the game keeps there.
bool OverwritesDataFiles(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path d = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (d.empty()) return false;
    if (fs::exists(file, ec)) {
        if (fs::equivalent(file, d, ec)) return true;
        for (const auto& entry : fs::recursive_directory_iterator(d, ec))
            if (fs::equivalent(entry.path(), file, ec)) return true;
        return false;
    }
    const fs::path f = fs::weakly_canonical(fs::absolute(file, ec), ec);
    return f.parent_path() == d && GameFileName(f.filename().string());
}

} // namespace

EventTrace::~EventTrace() {
    if (file_) std::fclose(file_);
}

bool EventTrace::Open(const fs::path& file, std::string& error, const fs::path& keepOut) {
    if (!keepOut.empty() && OverwritesDataFiles(file, keepOut)) {
        error = "refusing to write the event trace '" + file.string() + "': it would overwrite the game's own files in the data folder " + keepOut.string();
        return false;
    }
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) error = "cannot write the event trace '" + file.string() + "': " + std::strerror(errno);
    path_ = file;
    return file_ != nullptr;
}

void EventTrace::Write(const char* type, nlohmann::json fields) {
    if (!active()) return;
    // The line's own keys win: a field named like one would make the line lie about what it is.
    assert(!fields.contains("type") && !fields.contains("frame") && !fields.contains("t"));
    nlohmann::json line = nlohmann::json::object();
    for (auto& [k, v] : fields.items()) line[k] = v;
    line["frame"] = world_ ? world_->time().frameCount : 0;
    line["t"] = world_ ? world_->time().time : 0.0;
    line["type"] = type;
    std::string text = line.dump();
    if (keep_ > 0) {
        if (recent_.size() >= keep_) recent_.pop_front();
        recent_.push_back(text);
    }
    if (!file_) return;
    text += "\n";
    // Flushed per line so that a crash still leaves a readable trace up to the last event.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    if (written || failed_) return;
    failed_ = true;
    Failed.Raise("cannot write the event trace '" + path_.string() + "': " +
                 (errno ? std::strerror(errno) : "short write") + "; later events are lost");
}

} // namespace br::app
