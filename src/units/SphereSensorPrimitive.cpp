/*
 * Answers a shape's overlap query with one physics sphere query centred on the object's current
 * position.
 */
#include "units/SphereSensorPrimitive.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace br::game {

int SphereSensorPrimitive::DoOverlap(LayerMask layerMask) {
    return physics->OverlapSphere(transform().position(), size, layerMask.bits, colliderCache);
}

} // namespace br::game
