#pragma once
// The publisher's analytics service: level events and custom events with parameters.
#include "platform/services/EventParameters.h"

#include <string>

namespace br {

class PublisherAnalyticsService {
public:
    virtual ~PublisherAnalyticsService() = default;

    virtual void TrackLevelStarted(int level, const EventParameters& parameters) = 0;
    virtual void TrackLevelCompleted(int level, const EventParameters& parameters) = 0;
    virtual void TrackLevelFailed(int level, const EventParameters& parameters) = 0;
    virtual void TrackCustomEvent(const std::string& name, int level, const EventParameters& parameters) = 0;
};

} // namespace br
