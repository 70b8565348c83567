#include "platform/services/HeadlessHaptics.h"

namespace br {

const char* HapticStrengthName(HapticStrength strength) { return strength == HapticStrength::Heavy ? "heavy" : "medium"; }

void HeadlessHaptics::Impact(HapticStrength strength) {
    const HapticPulse pulse{strength, gameTime_ ? gameTime_() : 0.0};
    if (keep_ > 0) {
        if (pulses_.size() >= keep_) pulses_.pop_front();
        pulses_.push_back(pulse);
    }
    // Raise the copy: a subscriber may pulse again and grow the list.
    Pulsed.Raise(pulse);
}

void HeadlessHaptics::Keep(std::size_t count) {
    keep_ = count;
    while (pulses_.size() > keep_) pulses_.pop_front();
}

} // namespace br
