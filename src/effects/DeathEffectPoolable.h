#pragma once
// The burst left where a unit died: a pooled particle effect tilted and turned at random each
// time, so that deaths side by side do not look stamped.
#include "effects/ParticlePoolable.h"

namespace br::game {

class DeathEffectPoolable : public ParticlePoolable {
    BR_COMPONENT(DeathEffectPoolable)
public:
    static constexpr int kMaxTilt = 60; ///< degrees; the tilt is a whole number in (-kMaxTilt, 0]
    static constexpr int kTurns = 360;  ///< the turn is a whole number in [0, kTurns)

protected:
    void OnPoolLeave() override;
};

} // namespace br::game
