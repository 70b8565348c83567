/*
 * Implements the game-analytics interface on top of a shared outbox, holding its own copies of the
 * two keys so that the settings object need not outlive construction.
 */
#pragma once
// Our game-analytics service: every call goes to the outbox.
#include "platform/core/World.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/GameAnalyticsService.h"

#include <memory>

namespace br {

class LocalGameAnalytics final : public GameAnalyticsService, public Service {
public:
    static constexpr const char* kServiceName = "gameanalytics";

    LocalGameAnalytics(std::shared_ptr<AnalyticsOutbox> outbox, const AnalyticsSettings& settings);

    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void AddDesignEvent(const std::string& eventName, float value) override;

    // True from the first Initialize on; nothing resets it.
    bool initialized() const { return initialized_; }

private:
    // Shared ownership keeps the outbox alive as long as this service; every call dereferences it
    // unchecked, so it must not be null.
    std::shared_ptr<AnalyticsOutbox> outbox_;
    std::string gameKey_;
    std::string secretKey_;
    bool initialized_ = false;
};

} // namespace br
