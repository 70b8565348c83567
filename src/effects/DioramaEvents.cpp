/*
 * Turns two clip moments into starting and stopping one optional particle effect, children
 * included.
 */
#include "effects/DioramaEvents.h"

namespace br::game {

void DioramaEvents::OnSparkBegin() {
    if (ParticleSystem* p = sparkParticle.get()) p->Play(true);
}

void DioramaEvents::OnSparkEnd() {
    if (ParticleSystem* p = sparkParticle.get()) p->Stop(true, StopBehavior::StopEmitting);
}

} // namespace br::game
