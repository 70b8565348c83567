#pragma once
// The usual strike effect: one particle effect, played with its children.
#include "effects/BaseCustomEffect.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"

namespace br::game {

class SimpleCustomEffect : public BaseCustomEffect {
    BR_COMPONENT(SimpleCustomEffect)
public:
    static void Describe(TypeBuilder<SimpleCustomEffect>& t) { t.Field("effect", &SimpleCustomEffect::effect); }

    /// When unset, the first particle system on the object or below it, taken on creation.
    Ref<ParticleSystem> effect;

    void Play() override;

protected:
    void OnCreate() override;
};

} // namespace br::game
