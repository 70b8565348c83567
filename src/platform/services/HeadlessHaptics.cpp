#include "platform/services/HeadlessHaptics.h"

namespace br {

const char* HapticStrengthName(HapticStrength strength) { return strength == HapticStrength::Heavy ? "heavy" : "medium"; }

void HeadlessHaptics::Impact(HapticStrength strength) {
    pulses_.push_back({strength, gameTime_ ? gameTime_() : 0.0});
    Pulsed.Raise(pulses_.back());
}

} // namespace br
