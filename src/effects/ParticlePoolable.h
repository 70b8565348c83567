#pragma once
// A pooled particle effect (hit sparks, dust, bursts): plays when handed out, with an optional
// sound, and goes back to its pool by itself once its particle system reports that it stopped.
#include "platform/audio/AudioAssets.h"
#include "platform/fx/ParticleSystem.h"
#include "pooling/StandardPoolable.h"

namespace br::game {

class ParticlePoolable : public StandardPoolable {
    BR_COMPONENT(ParticlePoolable)
public:
    template <class C> static void Describe(TypeBuilder<C>& t) { t.Field("audioClip", &ParticlePoolable::audioClip); }

    /// The first particle system of the object or below it, found on creation.
    Ref<ParticleSystem> particle;
    /// Played once through the sound manager each time the effect is handed out; may be unset.
    Ref<AudioClipAsset> audioClip;

protected:
    void OnCreate() override;
    void OnPoolLeave() override;

private:
    void OnParticleStopped(ParticleSystem& system);
};

} // namespace br::game
