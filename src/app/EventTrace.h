#pragma once
// The event trace: one JSON object per line with "frame", "t" (game time) and "type", plus the
// event's own fields. The game never writes to it; the shell subscribes to what it reports.
//
// Opening truncates the file, so the trace refuses the data folder's files: a mistyped `--events`
// must not wipe the player's settings or analytics outbox. A new file beside them is fine. A line that cannot be
// written (a full disk, /dev/full) is reported once through `Failed`; the run goes on.
#include "platform/core/Event.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

namespace br {
class World;
}

namespace br::app {

class EventTrace {
public:
    EventTrace() = default;
    ~EventTrace();
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    /// Opens (truncates) the file. Returns false with a message when it cannot, or when the file
    /// is one already in the folder `keepOut`, however it is named (a link, `..`, a second hard
    /// link), or one the game keeps there that does not exist yet.
    bool Open(const std::filesystem::path& file, std::string& error, const std::filesystem::path& keepOut = {});
    bool open() const { return file_ != nullptr; }
    /// Keeps the last `lines` lines in memory, with or without a file: a run that stops can say
    /// what happened just before. 0 keeps none.
    void KeepRecent(std::size_t lines) { keep_ = lines; }
    /// Whether lines are made at all (a file or a kept tail).
    bool active() const { return file_ != nullptr || keep_ > 0; }
    /// The kept lines, oldest first, without their newlines.
    const std::deque<std::string>& recent() const { return recent_; }
    /// Stamps events with this world's frame and game time.
    void Attach(const World& world) { world_ = &world; }

    void Write(const char* type, nlohmann::json fields = nlohmann::json::object());

    /// Raised once, with the reason, at the first line that did not reach the file.
    Event<const std::string&> Failed;
    bool failed() const { return failed_; }

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    const World* world_ = nullptr;
    bool failed_ = false;
    std::size_t keep_ = 0;
    std::deque<std::string> recent_;
};

} // namespace br::app
