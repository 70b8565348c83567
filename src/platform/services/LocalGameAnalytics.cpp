/*
 * Turns each analytics call into an AnalyticsCall with JSON arguments and records it in the shared
 * outbox. Events are recorded whether or not Initialize has run, because nothing here checks the
 * flag it sets.
 */
#include "platform/services/LocalGameAnalytics.h"

namespace br {

LocalGameAnalytics::LocalGameAnalytics(std::shared_ptr<AnalyticsOutbox> outbox, const AnalyticsSettings& settings)
    : outbox_(std::move(outbox)), gameKey_(settings.gameAnalyticsGameKey), secretKey_(settings.gameAnalyticsSecretKey) {}

void LocalGameAnalytics::Initialize() {
    initialized_ = true;
    AnalyticsCall c{kServiceName, "initialize", {}};
    c.args["gameKey"] = gameKey_;
    // Whether the secret is there is worth knowing; the secret itself never leaves this object.
    c.args["secretKeySet"] = !secretKey_.empty();
    outbox_->Record(c);
}

void LocalGameAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
    // Indexed by the enum's value, so the order must match ProgressionStatus: Fail is 2 and gives
    // "fail". A new status needs its entry here, or the index runs past the end.
    static constexpr const char* kStatus[] = {"start", "complete", "fail"};
    AnalyticsCall c{kServiceName, "progressionEvent", {}};
    c.args["status"] = kStatus[static_cast<int>(status)];
    c.args["progression"] = progression;
    outbox_->Record(c);
}

void LocalGameAnalytics::AddDesignEvent(const std::string& eventName, float value) {
    AnalyticsCall c{kServiceName, "designEvent", {}};
    c.args["name"] = eventName;
    c.args["value"] = value;
    outbox_->Record(c);
}

} // namespace br
