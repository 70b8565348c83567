/*
 * Turns the leader's position, rotation and velocity into one destination for this hero's mover,
 * recomputed on each update.
 */
#include "heroes/HeroBrain.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "units/UnitMover.h"

namespace br::game {

void HeroBrain::OnCreate() {
    BaseBrain::OnCreate();
    physics_ = world().service<PhysicsWorld>();
}

void HeroBrain::SetFollowTarget(UnitCore* unit, const glm::vec3& offset) {
    followTarget = unit;
    formationOffset = offset;
}

void HeroBrain::DoUpdate() {
    UnitCore* leader = followTarget.get();
    UnitMover* self = mover.get();
    // Returning here sends nothing, so losing the leader does not itself cancel the last
    // destination.
    if (leader == nullptr || self == nullptr) return;

    const Transform& lead = leader->transform();
    // For an unrotated leader at the origin with offset (1, 0, -1) and velocity (0, 0, 2), the aim
    // is (1, 0, 1).
    glm::vec3 point = lead.position() + lead.rotation() * formationOffset;
    if (const UnitMover* leaderMover = leader->mover.get()) point += leaderMover->GetVelocity();

    const glm::vec3 here = transform().position();
    if (physics_ && glm::distance(lead.position(), here) < kNearLeader) {
        RaycastHit hit;
        if (physics_->Linecast(here, point, obstacleLayers.bits, hit)) point = hit.point;
    }
    self->SetDestination(point);
}

} // namespace br::game
