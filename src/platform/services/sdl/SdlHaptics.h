#pragma once
// Haptics of the windowed build: an SDL rumble on the first device that offers one (a phone's
// vibrator or a game controller). Without such a device every pulse does nothing.
#include "platform/core/World.h"
#include "platform/services/HapticsService.h"

#include <memory>

namespace br {

class SdlHaptics final : public HapticsService, public Service {
public:
    /// Initialises SDL's haptic and game-controller subsystems (failures mean no device).
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Impact(HapticStrength strength) override;
    /// Whether a device that can rumble was found.
    bool hasDevice() const;

private:
    struct Devices; // SDL's handles, kept out of this header
    std::unique_ptr<Devices> devices_;
    bool ownsSubsystems_ = false;
};

} // namespace br
