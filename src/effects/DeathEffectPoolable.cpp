/*
 * Lets the base class start the burst and its sound, then gives the object a fresh random
 * orientation each time.
 */
#include "effects/DeathEffectPoolable.h"

#include "platform/core/World.h"

namespace br::game {

void DeathEffectPoolable::OnPoolLeave() {
    ParticlePoolable::OnPoolLeave();
    Random& random = world().random();
    const float tilt = static_cast<float>(-random.Range(0, kMaxTilt));
    const float turn = static_cast<float>(random.Range(0, kTurns));
    transform().SetEulerAngles({tilt, turn, 0.0f});
}

} // namespace br::game
