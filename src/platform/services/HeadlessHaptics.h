#pragma once
// Haptics of headless runs and tests: nothing vibrates; each pulse is recorded with the game time
// it was asked at and raised through `Pulsed` (for the event trace).
#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/services/HapticsService.h"

#include <functional>
#include <vector>

namespace br {

struct HapticPulse {
    HapticStrength strength = HapticStrength::Medium;
    double time = 0.0; ///< game time in seconds
};

const char* HapticStrengthName(HapticStrength strength); ///< "medium" or "heavy"

class HeadlessHaptics final : public HapticsService, public Service {
public:
    /// `gameTime` stamps each pulse; without one they read time 0.
    explicit HeadlessHaptics(std::function<double()> gameTime = {}) : gameTime_(std::move(gameTime)) {}

    void Impact(HapticStrength strength) override;

    const std::vector<HapticPulse>& pulses() const { return pulses_; }
    Event<const HapticPulse&> Pulsed;

private:
    std::function<double()> gameTime_;
    std::vector<HapticPulse> pulses_;
};

} // namespace br
