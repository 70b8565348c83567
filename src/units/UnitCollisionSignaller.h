#pragma once
// A contact relay for trigger volumes (arenas, buyables, collectibles, secret paths): reports each
// unit on the chosen layers whose collider begins to touch the volume. Only the beginning of a
// contact counts; staying in and leaving report nothing.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"

namespace br::game {

class UnitCore;

class UnitCollisionSignaller : public Behaviour {
    BR_COMPONENT(UnitCollisionSignaller)
public:
    static void Describe(TypeBuilder<UnitCollisionSignaller>& t) {
        t.Field("collisionMask", &UnitCollisionSignaller::collisionMask);
    }

    /// Layers whose units are reported.
    LayerMask collisionMask;
    /// (the unit) for each reported unit.
    Event<UnitCore&> UnitCollisionEvent;

    /// The other collider's own object must be on a layer of the mask and carry the UnitCore
    /// itself: a collider on a unit's child (a weapon, a sensor) does not count as the unit.
    void OnTriggerEnter(Component& other) override;
};

} // namespace br::game
