#include "effects/ParticlePoolable.h"

#include "audio/SoundManager.h"

namespace br::game {

void ParticlePoolable::OnCreate() {
    particle = GetComponentInChildren<ParticleSystem>(true);
    if (ParticleSystem* p = particle.get()) {
        // The pool decides when the effect plays; playing on activation would fire it when the
        // pool fills and again before OnPoolLeave asks.
        p->playOnAwake = false;
        p->StoppedEvent.Subscribe(this, &ParticlePoolable::OnParticleStopped);
    }
}

void ParticlePoolable::OnPoolLeave() {
    if (ParticleSystem* p = particle.get()) p->Play(true);
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(audioClip, 1.0f);
}

void ParticlePoolable::OnParticleStopped(ParticleSystem&) { Dispose(); }

} // namespace br::game
