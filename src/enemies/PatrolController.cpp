/*
 * Collects a route's waypoints once, at creation; without a root the list stays empty.
 */
#include "enemies/PatrolController.h"

#include "platform/core/GameObject.h"

namespace br::game {

void PatrolController::OnCreate() {
    waypoints.clear();
    GameObject* root = waypointParent.get();
    if (root == nullptr) return;
    std::vector<WaypointController*> found;
    root->GetComponentsInChildren(found, true);
    waypoints.assign(found.begin(), found.end());
}

} // namespace br::game
