/*
 * Plays one particle system, either the authored one or one found on creation.
 */
#include "effects/SimpleCustomEffect.h"

namespace br::game {

void SimpleCustomEffect::OnCreate() {
    if (!effect) effect = GetComponentInChildren<ParticleSystem>(true);
}

void SimpleCustomEffect::Play() {
    if (ParticleSystem* p = effect.get()) p->Play(true);
}

} // namespace br::game
