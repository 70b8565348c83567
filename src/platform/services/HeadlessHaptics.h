#pragma once
// Haptics of headless runs and tests: nothing vibrates; each pulse is raised through `Pulsed` (for
// the event trace) with the game time it was asked at, and the latest are kept for a test to read
// (`Keep`: a session that only traces keeps none, so a long run does not grow by every pulse).
#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/services/HapticsService.h"

#include <cstddef>
#include <deque>
#include <functional>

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

    /// Pulses kept by default: more than any test asks for.
    static constexpr std::size_t kDefaultKeep = 256;

    void Impact(HapticStrength strength) override;

    /// The latest pulses, oldest first: at most `Keep`'s count of them.
    const std::deque<HapticPulse>& pulses() const { return pulses_; }
    /// Keeps at most `count` pulses from now on (0: none), dropping the oldest beyond it.
    void Keep(std::size_t count);
    Event<const HapticPulse&> Pulsed;

private:
    std::function<double()> gameTime_;
    std::size_t keep_ = kDefaultKeep;
    std::deque<HapticPulse> pulses_;
};

} // namespace br
