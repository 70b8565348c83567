/*
 * Runs a dropped item from launch to its return to the pool. Drop starts the routine that moves
 * the item frame by frame, and OnPoolReturn leaves the effect behind and wipes the trails.
 */
#include "economy/loot/BaseDroppable.h"

#include "economy/TesselUtilites.h"
#include "economy/loot/LootEvents.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "pooling/PoolingManager.h"

#include <cmath>

namespace br::game {

void BaseDroppable::OnCreate() {
    StandardPoolable::OnCreate();
    lootEvents_ = world().service<LootEvents>();
}

void BaseDroppable::Drop(float groundHeight, const glm::vec3& spawnPos) {
    // Stops a running drop first, so two routines never move the item at once.
    dropRoutine.Stop();
    dropRoutine = StartRoutine(DropRoutine(groundHeight, spawnPos));
    if (lootEvents_) lootEvents_->LootDropped.Raise(*this);
}

// Takes start by value because the routine outlives the Drop call whose reference it came from.
Routine BaseDroppable::DropRoutine(float groundHeight, glm::vec3 start) {
    Random& random = world().random();
    const float yaw = glm::radians(random.Value() * 360.0f);
    const float distance = scatter * random.Range(0.5f, 1.5f);
    const glm::vec3 end{start.x + std::sin(yaw) * distance, groundHeight, start.z + std::cos(yaw) * distance};
    Transform& t = transform();
    float elapsed = 0.0f;
    // A jumpDuration of 0 skips the loop, which also avoids dividing by zero; the item is then not
    // moved and goes straight to settling.
    while (elapsed < jumpDuration) {
        t.SetPosition(TesselUtilites::ParabolicLerp(start, end, jumpHeight, elapsed / jumpDuration));
        elapsed += time().deltaTime;
        co_await NextFrame{};
    }
    co_await WaitSeconds{kSettleSeconds};
    DropCompleteEvent.Raise();
}

void BaseDroppable::OnPoolReturn() {
    if (PoolingManager* pools = PoolingManager::instance(world()); pools && collectEffect) {
        if (StandardPoolable* effect = pools->Request(collectEffect)) effect->transform().SetPosition(transform().position());
    }
    // Cleared so that a reused item does not show the trail of its previous drop.
    if (TrailRenderer* trail = trailRenderer.get()) trail->Clear();
    if (ParticleSystem* particles = trailParticle.get()) particles->Clear(true);
}

} // namespace br::game
