/*
 * Eases a camera transform towards a target pose that is recomputed on each running frame.
 * UpdateTargetPositionAndRotation picks the source, an arena anchor first and the
 * LevelTrackManager otherwise, and only stores the pose; OnStart snaps to it and OnUpdate closes
 * part of the gap.
 */
#include "course/track/CamPathFollower.h"

#include "course/track/LevelTrackManager.h"
#include "flow/GameManager.h"
#include "heroes/PartyView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

namespace br::game {

void CamPathFollower::Describe(TypeBuilder<CamPathFollower>& t) {
    t.Field("trackingOffset", &CamPathFollower::trackingOffset);
    t.Field("xAngle", &CamPathFollower::xAngle).Range(-90.0, 90.0);
    t.Field("arenaCam", &CamPathFollower::arenaCam);
    t.Field("lerpCoeff", &CamPathFollower::lerpCoeff).Range(0.0, 1.0e4);
}

void CamPathFollower::OnCreate() {
    MonoSingleton<CamPathFollower>::OnCreate();
    party_ = &PartyView::Of(world());
}

// The angle itself has no sign, so the cross product supplies it: a heading at right angles to
// forward gives 90 when the product points up and -90 when it points down.
float CamPathFollower::YawOf(const glm::vec3& heading) {
    const float angle = math::Angle(math::kForward, heading); // 0 for a zero heading
    return glm::dot(glm::cross(math::kForward, heading), math::kUp) < 0.0f ? -angle : angle;
}

void CamPathFollower::UpdateTargetPositionAndRotation() {
    if (const GameObject* anchor = arenaCam.get()) {
        targetPos = anchor->transform().position();
        targetRot = anchor->transform().rotation();
        return;
    }
    const LevelTrackManager* track = LevelTrackManager::instance(world());
    glm::vec3 pos(0.0f);
    glm::vec3 heading(0.0f);
    if (track == nullptr || !track->GetPositionAndHeadingForPlayer(pos, heading)) return;
    // With the default offset, a position of (0, 0, 20) and a heading of (0, 0, 1) give (0, 14,
    // 8). A climbing heading also lowers the camera, as the step back follows its slope.
    targetPos = pos + glm::vec3(0.0f, trackingOffset.y, 0.0f) + heading * trackingOffset.z;
    targetRot = math::Euler({xAngle, YawOf(heading), 0.0f});
}

void CamPathFollower::OnStart() {
    // With nothing to track yet (no hero, no anchor) the rig keeps the pose it was authored with.
    targetPos = transform().position();
    targetRot = transform().rotation();
    UpdateTargetPositionAndRotation();
    transform().SetPositionAndRotation(targetPos, targetRot);
}

void CamPathFollower::OnUpdate() {
    const GameManager* gm = GameManager::instance(world());
    if (gm == nullptr || !gm->isLevelActive || !party_->activeHero) return;
    UpdateTargetPositionAndRotation();
    // At the default 5, a frame of 0.02 s closes 0.1 of the gap. A 0.25 s frame would give 1.25,
    // and the clamp keeps it from overshooting the target.
    const float f = math::Clamp01(time().deltaTime * lerpCoeff);
    Transform& t = transform();
    t.SetPositionAndRotation(math::Lerp(t.position(), targetPos, f), math::Slerp(t.rotation(), targetRot, f));
}

} // namespace br::game
