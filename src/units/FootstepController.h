#pragma once
// Footsteps of a walking unit: a quiet step sound and a puff of the foot trail at a slightly
// uneven rhythm, so a crowd does not march in step. The rhythm pauses while the unit stands.
#include "platform/audio/AudioAssets.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"

#include <glm/glm.hpp>

namespace br::game {

class FootstepController final : public Behaviour {
    BR_COMPONENT(FootstepController)
public:
    static constexpr float kStepVolume = 0.35f;
    static constexpr float kJitterMin = 0.95f;
    static constexpr float kJitterMax = 1.05f;

    static void Describe(TypeBuilder<FootstepController>& t) {
        t.Field("stepSound", &FootstepController::stepSound);
        t.Field("footTrail", &FootstepController::footTrail);
    }

    Ref<AudioClipAsset> stepSound;
    Ref<ParticleSystem> footTrail;
    float stepDelay = 0.4f; ///< seconds between two steps, before the jitter
    float currentStepDelay = 0.0f;
    glm::vec3 lastPos{0.0f};

    /// One step: the sound at volume 0.35 and the trail with its children.
    void TriggerStep();

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

} // namespace br::game
