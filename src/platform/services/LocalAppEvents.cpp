#include "platform/services/LocalAppEvents.h"

namespace br {

LocalAppEvents::LocalAppEvents(std::shared_ptr<AnalyticsOutbox> outbox, const AnalyticsSettings& settings)
    : outbox_(std::move(outbox)),
      appId_(settings.appEventsAppId),
      clientToken_(settings.appEventsClientToken),
      initFrames_(settings.appEventsInitFrames < 1 ? 1 : settings.appEventsInitFrames),
      failInit_(settings.appEventsFailInit) {}

void LocalAppEvents::Init(std::function<void()> onInitComplete) {
    AnalyticsCall c{kServiceName, "init", {}};
    c.args["appId"] = appId_;
    c.args["clientTokenSet"] = !clientToken_.empty();
    outbox_->Record(c);
    // A second Init while one is pending joins it rather than restarting the wait.
    if (pending_.empty()) framesLeft_ = initFrames_;
    pending_.push_back(onInitComplete ? std::move(onInitComplete) : [] {});
}

void LocalAppEvents::Step(FramePhase) {
    if (pending_.empty() || --framesLeft_ > 0) return;
    // An initialisation that once succeeded stays so; only a service never started can fail.
    initialized_ = initialized_ || !failInit_;
    AnalyticsCall c{kServiceName, "initCompleted", {}};
    c.args["initialized"] = initialized_;
    outbox_->Record(c);
    // A callback may call Init again: take the list first.
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(pending_);
    for (auto& cb : callbacks) cb();
}

void LocalAppEvents::ActivateApp() { outbox_->Record({kServiceName, "activateApp", nlohmann::ordered_json::object()}); }

void LocalAppEvents::SetAdvertiserTrackingEnabled(bool enabled) {
    AnalyticsCall c{kServiceName, "setAdvertiserTrackingEnabled", {}};
    c.args["enabled"] = enabled;
    outbox_->Record(c);
}

void LocalAppEvents::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                 const EventParameters& parameters) {
    AnalyticsCall c{kServiceName, "logAppEvent", {}};
    c.args["name"] = name;
    c.args["valueToSum"] = valueToSum ? nlohmann::ordered_json(*valueToSum) : nlohmann::ordered_json(nullptr);
    c.args["parameters"] = ParametersToJson(parameters);
    outbox_->Record(c);
}

} // namespace br
