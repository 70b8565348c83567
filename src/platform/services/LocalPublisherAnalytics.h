/*
 * Implements the publisher interface as a recorder without state of its own beyond the outbox
 * pointer, so calls may come in any order and need no initialisation first.
 */
#pragma once
// Our publisher's analytics service: every call goes to the outbox.
#include "platform/core/World.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/PublisherAnalyticsService.h"

#include <memory>

namespace br {

class LocalPublisherAnalytics final : public PublisherAnalyticsService, public Service {
public:
    static constexpr const char* kServiceName = "publisher";

    explicit LocalPublisherAnalytics(std::shared_ptr<AnalyticsOutbox> outbox);

    void TrackLevelStarted(int level, const EventParameters& parameters) override;
    void TrackLevelCompleted(int level, const EventParameters& parameters) override;
    void TrackLevelFailed(int level, const EventParameters& parameters) override;
    void TrackCustomEvent(const std::string& name, int level, const EventParameters& parameters) override;

private:
    // `call` becomes the recorded call's name; the public level methods pass fixed literals.
    void Level(const char* call, int level, const EventParameters& parameters);

    // Must not be null: it is dereferenced on each call without a check.
    std::shared_ptr<AnalyticsOutbox> outbox_;
};

} // namespace br
