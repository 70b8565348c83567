/*
 * Filters trigger contacts by the other object's layer first, so only objects on the mask cost a
 * component lookup.
 */
#include "units/UnitCollisionSignaller.h"

#include "units/UnitCore.h"

namespace br::game {

void UnitCollisionSignaller::OnTriggerEnter(Component& other) {
    GameObject& object = other.gameObject();
    if (!collisionMask.Contains(object.layer())) return;
    if (auto* unit = object.GetComponent<UnitCore>()) UnitCollisionEvent.Raise(*unit);
}

} // namespace br::game
