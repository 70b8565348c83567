#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/World.h"
#include "platform/nav/NavigationWorld.h"

#include <cassert>

namespace br {

void NavMeshObstacle::OnCreate() {
    nav_ = world().service<NavigationWorld>();
    assert(nav_ && "a NavMeshObstacle needs a NavigationWorld service in its world");
}

void NavMeshObstacle::OnEnable() {
    if (nav_) nav_->Register(*this);
}

void NavMeshObstacle::OnDisable() {
    if (nav_) nav_->Unregister(*this);
}

} // namespace br
