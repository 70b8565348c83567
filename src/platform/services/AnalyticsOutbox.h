#pragma once
// Where the local analytics services put their calls: one JSON line per call, appended to
// analytics-outbox.jsonl in the data folder before the call returns, so a report survives the game
// being killed right after it. Flushing it to the disk itself (fsync), which only a power cut
// needs and which can take tens of milliseconds, is left to a thread of the outbox's own a moment
// later, so no frame waits on the disk; the last flush is made when the outbox closes. A line torn
// by a crash mid-write is left behind a line break, and the next line starts clean. Each call is
// also raised through `Recorded` (for the event trace).
//
// A write that fails (a full disk, a file size limit) is cut back to the file's length before it,
// so no fragment is left for the next line to be glued to. The failure is raised once through
// `Failed`, and the lines wait in memory (at most kMaxPendingLines, the oldest dropped first) to
// be written, in order, at the next call that finds room again.
//
// The file holds at most `capBytes`: a line that would pass it first drops the oldest complete
// lines, down to half the cap (so the file is rewritten once per half a cap of calls, not per call).
//
// A line: {"service":"publisher","call":"levelStarted","args":{"level":103,"parameters":{}}}
#include "platform/core/Event.h"
#include "platform/services/EventParameters.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace br {

/// One call to an analytics service. `service` is "publisher", "gameanalytics" or "appevents".
struct AnalyticsCall {
    std::string service;
    std::string call;
    nlohmann::ordered_json args; ///< named arguments, in the order of the operation's parameters
};

/// {"name": value, ...} in the order the parameters were set.
nlohmann::ordered_json ParametersToJson(const EventParameters& parameters);

class AnalyticsOutbox {
public:
    static constexpr const char* kFileName = "analytics-outbox.jsonl";
    /// 1 MiB: several thousand sessions of calls, nothing a phone's storage notices.
    static constexpr std::size_t kDefaultCapBytes = std::size_t{1} << 20;
    /// Lines kept in memory while the disk refuses them.
    static constexpr std::size_t kMaxPendingLines = 1024;

    /// Appends to <dataDir>/analytics-outbox.jsonl, creating the folder and the file. When it
    /// cannot, calls are still raised and `error()` says why; the game goes on.
    explicit AnalyticsOutbox(const std::filesystem::path& dataDir, std::size_t capBytes = kDefaultCapBytes);
    /// An outbox that keeps nothing: calls are only raised.
    AnalyticsOutbox();
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    void Record(const AnalyticsCall& call);

    Event<const AnalyticsCall&> Recorded;
    /// Raised with `error()` when writing starts to fail; again only after a write has succeeded.
    Event<const std::string&> Failed;

    const std::filesystem::path& path() const { return path_; }
    bool durable() const { return fd_ >= 0; }
    /// Why the outbox is not durable, or why the last write failed; empty when all is well.
    const std::string& error() const { return error_; }
    /// Lines waiting in memory for room on the disk.
    std::size_t pending() const { return pending_.size(); }
    /// Lines given up: the oldest pending ones past kMaxPendingLines, and any longer than half the cap.
    std::size_t dropped() const { return dropped_; }

    /// The lines of an outbox file that parse; `torn`, if given, counts those that do not.
    static std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file, std::size_t* torn = nullptr);

private:
    void Flush();
    /// Appends one line whole or not at all; false (the file cut back) when it could not.
    bool Append(const std::string& line);
    /// Rewrites the file without its oldest lines so that `incoming` more bytes fit in half the cap.
    bool MakeRoom(std::size_t incoming);
    bool WriteAll(int fd, const std::string& text);
    void Fail(const std::string& why);
    /// Asks the flushing thread to flush what was written (starting it the first time).
    void RequestSync();
    void SyncLoop();

    std::filesystem::path path_;
    std::filesystem::path dir_;
    int fd_ = -1;
    std::size_t cap_ = kDefaultCapBytes;
    std::deque<std::string> pending_;
    std::size_t dropped_ = 0;
    bool failing_ = false;
    std::string error_;

    // The flushing thread. It flushes a duplicate of fd_ taken under the lock, so the game thread
    // never waits for a flush, and MakeRoom may replace fd_ meanwhile.
    std::mutex syncMutex_;
    std::condition_variable syncWake_;
    bool syncWanted_ = false; ///< written since the last flush began
    bool stopping_ = false;
    std::thread syncer_;
};

} // namespace br
