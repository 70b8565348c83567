#include "platform/services/HeadlessHaptics.h"

namespace br {

const char* HapticStrengthName(HapticStrength strength) { return strength == HapticStrength::Heavy ? "heavy" : "medium"; }

void HeadlessHaptics::Impact(HapticStrength strength) {
    const HapticPulse pulse{strength, gameTime_ ? gameTime_() : 0.0};
    pulses_.push_back(pulse);
    // Raise the copy: a subscriber may pulse again and grow the list.
    Pulsed.Raise(pulse);
}

} // namespace br
