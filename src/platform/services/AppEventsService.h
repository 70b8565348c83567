#pragma once
// The social-network app-events service. Its initialisation completes later, on the main thread,
// in a later frame; it may fail, after which the service stays uninitialised.
#include "platform/services/EventParameters.h"

#include <functional>
#include <optional>
#include <string>

namespace br {

class AppEventsService {
public:
    // The service's own names for the predefined parameters.
    static constexpr const char* kParamLevel = "level";
    static constexpr const char* kParamDescription = "description";
    static constexpr const char* kParamSuccess = "success";

    virtual ~AppEventsService() = default;

    virtual bool IsInitialized() const = 0;
    /// Begins initialising; `onInitComplete` runs when it has finished, whether or not it
    /// succeeded (ask IsInitialized then). Never called from inside Init.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    /// Marks the app as activated (launch and every return to the foreground).
    virtual void ActivateApp() = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    /// One app event. `valueToSum` is the number the service would add up (none for a plain event).
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const EventParameters& parameters) = 0;
};

} // namespace br
