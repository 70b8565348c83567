#pragma once
// A patrol route in the scene: the waypoints on `waypointParent` and below it, in hierarchy order.
// Enemies find the route on their nearest ancestor that has one, so a route is shared by placing
// its walkers below it; each walker keeps its own offset from the first waypoint.
//
// Authored routes hold at least two waypoints. A walker on a route of one stays at it; a route of
// none counts as no route (its walkers go home).
#include "enemies/WaypointController.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace br::game {

class PatrolController final : public Behaviour {
    BR_COMPONENT(PatrolController)
public:
    static void Describe(TypeBuilder<PatrolController>& t) {
        t.Field("waypointParent", &PatrolController::waypointParent);
    }

    Ref<GameObject> waypointParent; ///< the route's root; its own waypoint (if any) comes first
    /// Gathered on creation, inactive objects included: the route is data, not something shown.
    std::vector<Ref<WaypointController>> waypoints;

protected:
    void OnCreate() override;
};

} // namespace br::game
