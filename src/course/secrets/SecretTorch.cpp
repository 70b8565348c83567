/*
 * Plays a particle system when the secret path found through its parents is entered, with a flag
 * that makes later entries return early.
 */
#include "course/secrets/SecretTorch.h"

#include "course/secrets/SecretPathCamController.h"

namespace br::game {

void SecretTorch::OnCreate() {
    if (auto* path = GetComponentInParent<SecretPathCamController>(true))
        path->SecretEnteredEvent.Subscribe(this, &SecretTorch::OnSecretEntered);
}

void SecretTorch::OnSecretEntered() {
    if (alreadyLit) return;
    alreadyLit = true;
    if (ParticleSystem* flame = torch.get()) flame->Play(true);
}

} // namespace br::game
