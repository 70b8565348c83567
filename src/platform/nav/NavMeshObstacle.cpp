/*
 * Looks up the navigation world once at creation and joins its blocker registry while enabled;
 * without one, both hooks do nothing.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/SystemLookup.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/nav/internal/ObstacleCutter.h"

namespace br {

void NavMeshObstacle::OnCreate() { nav_ = FindSystem<NavigationWorld>(*this); }

void NavMeshObstacle::OnEnable() {
    if (nav_) nav_->blockers().Register(*this);
}

void NavMeshObstacle::OnDisable() {
    if (nav_) nav_->blockers().Unregister(*this);
}

} // namespace br
