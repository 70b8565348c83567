/*
 * Owns the buffer and the physics access that sensor shapes share; TestForOverlap wraps the
 * derived shape's DoOverlap.
 */
#include "units/BaseSensorPrimitive.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace br::game {

void BaseSensorPrimitive::OnCreate() {
    colliderCacheLength = std::max(colliderCacheLength, kMinCacheLength);
    colliderCache.assign(static_cast<std::size_t>(colliderCacheLength), nullptr);
    physics = world().service<PhysicsWorld>();
}

std::span<Collider* const> BaseSensorPrimitive::TestForOverlap(LayerMask layerMask) {
    // Clears pointers left by the last query, which may be stale by now.
    std::fill(colliderCache.begin(), colliderCache.end(), nullptr);
    if (physics == nullptr || colliderCache.empty()) return {};
    // Keeps the span inside the buffer whatever count the shape returns.
    const int found = std::clamp(DoOverlap(layerMask), 0, static_cast<int>(colliderCache.size()));
    return {colliderCache.data(), static_cast<std::size_t>(found)};
}

} // namespace br::game
