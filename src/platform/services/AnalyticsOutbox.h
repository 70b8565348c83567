#pragma once
// Where the local analytics services put their calls: one JSON line per call, appended to
// analytics-outbox.jsonl in the data folder and flushed to disk (fsync) before the call returns,
// so a report survives the game being killed right after it. A line torn by a crash mid-write is
// left behind a line break, and the next line starts clean. Each call is also raised through
// `Recorded` (for the event trace).
//
// A line: {"service":"publisher","call":"levelStarted","args":{"level":103,"parameters":{}}}
#include "platform/core/Event.h"
#include "platform/services/EventParameters.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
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

    /// Appends to <dataDir>/analytics-outbox.jsonl, creating the folder and the file. When it
    /// cannot, calls are still raised and `error()` says why; the game goes on.
    explicit AnalyticsOutbox(const std::filesystem::path& dataDir);
    /// An outbox that keeps nothing: calls are only raised.
    AnalyticsOutbox();
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    void Record(const AnalyticsCall& call);

    Event<const AnalyticsCall&> Recorded;

    const std::filesystem::path& path() const { return path_; }
    bool durable() const { return fd_ >= 0; }
    /// Why the outbox is not durable, or why the last write failed; empty when all is well.
    const std::string& error() const { return error_; }

    /// The lines of an outbox file that parse; `torn`, if given, counts those that do not.
    static std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file, std::size_t* torn = nullptr);

private:
    bool WriteAll(const std::string& text);

    std::filesystem::path path_;
    int fd_ = -1;
    std::string error_;
};

} // namespace br
