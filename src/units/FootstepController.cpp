/*
 * Compares the position with the last frame's and runs the step countdown only on frames that
 * moved, whatever caused the movement.
 */
#include "units/FootstepController.h"

#include "audio/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace br::game {

// Starting from the current position keeps the spawn point from counting as movement.
void FootstepController::OnCreate() { lastPos = transform().position(); }

void FootstepController::OnUpdate() {
    const glm::vec3 position = transform().position();
    const glm::vec3 moved = position - lastPos;
    if (glm::dot(moved, moved) > 0.0f) {
        currentStepDelay -= time().deltaTime;
        if (currentStepDelay < 0.0f) {
            // The jitter puts the 0.4 s delay between 0.38 and 0.42 s.
            currentStepDelay = stepDelay * world().random().Range(kJitterMin, kJitterMax);
            TriggerStep();
        }
    }
    lastPos = position;
}

void FootstepController::TriggerStep() {
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(stepSound, kStepVolume);
    if (footTrail) footTrail->Play(true);
}

} // namespace br::game
