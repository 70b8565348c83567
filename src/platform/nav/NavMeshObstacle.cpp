#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/SystemLookup.h"
#include "platform/nav/NavigationWorld.h"

namespace br {

void NavMeshObstacle::OnCreate() { nav_ = FindSystem<NavigationWorld>(*this); }

void NavMeshObstacle::OnEnable() {
    if (nav_) nav_->Register(*this);
}

void NavMeshObstacle::OnDisable() {
    if (nav_) nav_->Unregister(*this);
}

} // namespace br
