#pragma once
// A torch along a secret path: it lights (its particle system plays, with its children) the first
// time the party enters the path above it and is never put out.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"

namespace br::game {

class SecretTorch final : public Behaviour {
    BR_COMPONENT(SecretTorch)
public:
    static void Describe(TypeBuilder<SecretTorch>& t) { t.Field("torch", &SecretTorch::torch); }

    Ref<ParticleSystem> torch; ///< authored: the flame
    bool alreadyLit = false;

protected:
    void OnCreate() override;

private:
    void OnSecretEntered();
};

} // namespace br::game
