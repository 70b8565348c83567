/*
 * Answers a sensor query with one physics box overlap.
 */
#include "units/BoxSensorPrimitive.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace br::game {

int BoxSensorPrimitive::DoOverlap(LayerMask layerMask) {
    const Transform& t = transform();
    // Half the scale is passed: (2, 4, 2) becomes (1, 2, 1).
    return physics->OverlapBox(t.position(), t.lossyScale() * 0.5f, t.rotation(), layerMask.bits, colliderCache);
}

} // namespace br::game
