#pragma once
// Our app-events service: every call goes to the outbox. Like the outside service, Init answers
// only on a later frame, so this is a frame system: the shell runs it at FramePhase::Input and
// the completion callbacks arrive there, on the main thread. The settings can make the
// initialisation fail. Its completion is written too, as the call "initCompleted" with
// {"initialized": bool}, so the outbox and the trace show when the game could rely on it.
#include "platform/core/World.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/AppEventsService.h"

#include <memory>
#include <vector>

namespace br {

class LocalAppEvents final : public AppEventsService, public FrameSystem {
public:
    static constexpr const char* kServiceName = "appevents";

    LocalAppEvents(std::shared_ptr<AnalyticsOutbox> outbox, const AnalyticsSettings& settings);

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    void SetAdvertiserTrackingEnabled(bool enabled) override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const EventParameters& parameters) override;

    /// Counts down a pending initialisation; completes it when the count runs out.
    void Step(FramePhase phase) override;
    bool initPending() const { return !pending_.empty(); }

private:
    std::shared_ptr<AnalyticsOutbox> outbox_;
    std::string appId_;
    std::string clientToken_;
    int initFrames_;
    bool failInit_;
    bool initialized_ = false;
    int framesLeft_ = 0;
    std::vector<std::function<void()>> pending_;
};

} // namespace br
