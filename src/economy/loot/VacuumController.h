#pragma once
// The attraction zone of a dropped item, on a child of it with a unit collision signaller of its
// own: the first unit to enter the zone becomes the target, and once the item's drop has settled
// the item is moved towards that unit (aimed a unit above its feet) every frame. Other subsystems
// may set `target` and `vacuumSpeed` directly: the level-ending arena pulls everything left to
// the leader that way. Returning the item to its pool forgets the target.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "units/UnitCore.h"

namespace br::game {

class VacuumController : public Behaviour {
    BR_COMPONENT(VacuumController)
public:
    static constexpr float kDefaultSpeed = 20.0f;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("vacuumSpeed", &VacuumController::vacuumSpeed).Range(0.0, 1.0e4);
    }

    Ref<UnitCore> target;  ///< empty until a unit enters; empty again once it is gone
    bool canMove = false;  ///< true once the item's drop has settled
    float vacuumSpeed = kDefaultSpeed; ///< world units per second

    void OnCollision(UnitCore& unit);
    void OnDropComplete() { canMove = true; }
    void OnPoolReturned();

protected:
    void OnCreate() override;
    void OnUpdate() override { Pull(); }
    /// One frame's pull of the item (the vacuum's parent).
    virtual void Pull();
    /// The item this zone belongs to.
    GameObject* item() { return gameObject().parentObject(); }
};

} // namespace br::game
