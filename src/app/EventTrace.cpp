#include "app/EventTrace.h"

#include "platform/core/World.h"

#include <cassert>
#include <cerrno>
#include <cstring>

namespace br::app {

namespace {

namespace fs = std::filesystem;

/// True when `file` names `folder` itself, something under it, or (by identity, for hard links)
/// one of the files directly in it.
bool Inside(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(fs::absolute(file, ec), ec);
    const fs::path d = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (d.empty()) return false;
    auto fi = f.begin();
    bool under = true;
    for (auto di = d.begin(); di != d.end() && under; ++di, ++fi)
        under = fi != f.end() && *fi == *di;
    if (under) return true;
    if (!fs::exists(file, ec)) return false;
    for (const auto& entry : fs::directory_iterator(d, ec))
        if (fs::equivalent(entry.path(), file, ec)) return true;
    return false;
}

} // namespace

EventTrace::~EventTrace() {
    if (file_) std::fclose(file_);
}

bool EventTrace::Open(const fs::path& file, std::string& error, const fs::path& keepOut) {
    if (!keepOut.empty() && Inside(file, keepOut)) {
        error = "refusing to write the event trace '" + file.string() + "' inside the data folder " +
                keepOut.string() + ": it would overwrite the game's own files";
        return false;
    }
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) error = "cannot write the event trace '" + file.string() + "': " + std::strerror(errno);
    path_ = file;
    return file_ != nullptr;
}

void EventTrace::Write(const char* type, nlohmann::json fields) {
    if (!file_) return;
    // The line's own keys win: a field named like one would make the line lie about what it is.
    assert(!fields.contains("type") && !fields.contains("frame") && !fields.contains("t"));
    nlohmann::json line = nlohmann::json::object();
    for (auto& [k, v] : fields.items()) line[k] = v;
    line["frame"] = world_ ? world_->time().frameCount : 0;
    line["t"] = world_ ? world_->time().time : 0.0;
    line["type"] = type;
    const std::string text = line.dump() + "\n";
    // Flushed per line so that a crash still leaves a readable trace up to the last event.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    if (written || failed_) return;
    failed_ = true;
    Failed.Raise("cannot write the event trace '" + path_.string() + "': " +
                 (errno ? std::strerror(errno) : "short write") + "; later events are lost");
}

} // namespace br::app
