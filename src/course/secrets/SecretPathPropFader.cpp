/*
 * Drives one renderer's opacity from its path's enter and leave events, through a routine that
 * runs across frames. Creation finds the path and the renderer and subscribes; the first frame
 * applies the difficulty's block, and each later fade writes `pb` over it.
 */
#include "course/secrets/SecretPathPropFader.h"

#include "course/secrets/SecretPathCamController.h"
#include "flow/DifficultyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include <vector>

namespace br::game {

int SecretPathPropFader::alphaID() {
    // Looked up on the first call, then shared by all props.
    static const int id = PropertyBlock::PropertyToID("_alpha");
    return id;
}

void SecretPathPropFader::OnCreate() {
    secretPath = GetComponentInParent<SecretPathCamController>(true);
    pb.Clear();
    mr = GetComponent<Renderer>();
    if (SecretPathCamController* path = secretPath.get()) {
        path->SecretEnteredEvent.Subscribe(this, &SecretPathPropFader::OnSecretEntered);
        path->SecretLeavedEvent.Subscribe(this, &SecretPathPropFader::OnSecretLeaved);
    }
    gameObject().SetLayer(kSecretPathFaderLayer);
}

void SecretPathPropFader::OnStart() {
    const DifficultyManager* look = DifficultyManager::instance(world());
    if (look == nullptr) return;
    std::vector<Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (Renderer* r : renderers)
        if (r->isMeshLike()) r->SetPropertyBlock(look->difficultyMaterialOverrides);
}

void SecretPathPropFader::OnSecretEntered() { StartRoutine(Fade(1.0f, 0.0f, kFadeSeconds)); }

void SecretPathPropFader::OnSecretLeaved() { StartRoutine(Fade(0.0f, 1.0f, kFadeSeconds)); }

Routine SecretPathPropFader::Fade(float from, float to, float duration) {
    float elapsed = 0.0f;
    while (true) {
        // Tested before the division, so a duration of 0 writes `to` straight away. Fading 1 to 0
        // over 1 s, an elapsed 0.25 s writes 0.75, and an overshoot to 1.02 s still writes exactly
        // 0.
        const bool done = elapsed >= duration;
        pb.SetFloat(alphaID(), done ? to : from + (to - from) * elapsed / duration);
        if (Renderer* renderer = mr.get()) renderer->SetPropertyBlock(pb);
        if (done) co_return;
        elapsed += world().time().deltaTime;
        co_await NextFrame{};
    }
}

} // namespace br::game
