#pragma once
// The game-analytics service: progression and design events.
#include <string>

namespace br {

enum class ProgressionStatus { Start, Complete, Fail };

class GameAnalyticsService {
public:
    virtual ~GameAnalyticsService() = default;

    /// Starts the service with the account's keys (from the analytics settings).
    virtual void Initialize() = 0;
    /// A step of progression: a level started, completed or failed, named by `progression`.
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    /// A named measurement ("Session:Level_5:State_Menu") with its value.
    virtual void AddDesignEvent(const std::string& eventName, float value) = 0;
};

} // namespace br
