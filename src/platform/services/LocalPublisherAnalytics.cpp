/*
 * Records publisher events in the shared outbox, each as one AnalyticsCall. The three level events
 * differ only in their call name and go through Level, while custom events build their own record
 * because they also carry a name.
 */
#include "platform/services/LocalPublisherAnalytics.h"

namespace br {

LocalPublisherAnalytics::LocalPublisherAnalytics(std::shared_ptr<AnalyticsOutbox> outbox) : outbox_(std::move(outbox)) {}

// Gives the level events one argument layout, so a change here alters all three. For example,
// TrackLevelFailed(5, p) records "levelFailed" with level 5 and the entries of p under
// "parameters".
void LocalPublisherAnalytics::Level(const char* call, int level, const EventParameters& parameters) {
    AnalyticsCall c{kServiceName, call, {}};
    c.args["level"] = level;
    c.args["parameters"] = ParametersToJson(parameters);
    outbox_->Record(c);
}

void LocalPublisherAnalytics::TrackLevelStarted(int level, const EventParameters& parameters) {
    Level("levelStarted", level, parameters);
}

void LocalPublisherAnalytics::TrackLevelCompleted(int level, const EventParameters& parameters) {
    Level("levelCompleted", level, parameters);
}

void LocalPublisherAnalytics::TrackLevelFailed(int level, const EventParameters& parameters) {
    Level("levelFailed", level, parameters);
}

void LocalPublisherAnalytics::TrackCustomEvent(const std::string& name, int level, const EventParameters& parameters) {
    AnalyticsCall c{kServiceName, "customEvent", {}};
    c.args["name"] = name;
    c.args["level"] = level;
    c.args["parameters"] = ParametersToJson(parameters);
    outbox_->Record(c);
}

} // namespace br
