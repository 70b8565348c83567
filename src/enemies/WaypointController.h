#pragma once
// One stop of a patrol route: where it is (its object's position) and how long an enemy lingers.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br::game {

class WaypointController final : public Behaviour {
    BR_COMPONENT(WaypointController)
public:
    static void Describe(TypeBuilder<WaypointController>& t) {
        t.Field("waitDelay", &WaypointController::waitDelay).Range(0.0, 1.0e4);
    }

    float waitDelay = 0.0f; ///< seconds an enemy stays at this stop before it walks on [>= 0]
};

} // namespace br::game
