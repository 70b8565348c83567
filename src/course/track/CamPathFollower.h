#pragma once
// The game camera rig: its own object (the game view of the CameraManager, or the object carrying
// it) eases every frame towards a pose behind and above the tracking position of the course.
//
// - Target on the course: the LevelTrackManager's position raised by trackingOffset.y and moved
//   trackingOffset.z along the heading (negative: behind), turned by the heading's yaw with a
//   fixed pitch of xAngle. The yaw is the angle between the world's forward axis and the heading
//   itself (a road climbing straight ahead turns it too), negative when the heading lies to the
//   left; a zero heading gives 0.
// - Target on an arena: an arena hands over an anchor (arenaCam) whose pose the camera takes as
//   its target until it is cleared.
// - Easing: each frame position and rotation close dt x lerpCoeff (at most all) of the gap; 5
//   normally, slower while the boat arena overrides it.
// - It holds still while the level is not running (before the start, after the end) and while
//   the party has no active hero. On its first frame it is placed exactly on its target (with
//   nothing to track yet it keeps its authored pose).
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace br::game {

class PartyView;

class CamPathFollower final : public MonoSingleton<CamPathFollower> {
    BR_COMPONENT(CamPathFollower)
public:
    static constexpr float kDefaultLerpCoeff = 5.0f;

    static void Describe(TypeBuilder<CamPathFollower>& t);

    /// World units: y is the height above the tracking position, z the distance along the
    /// heading (negative places the camera behind); x is not used.
    glm::vec3 trackingOffset{0.0f, 14.0f, -12.0f};
    float xAngle = 50.0f; ///< degrees: the camera's pitch (positive looks down)
    glm::vec3 targetPos{0.0f};
    glm::quat targetRot{1.0f, 0.0f, 0.0f, 0.0f};
    /// The anchor an arena set; empty while the camera follows the course.
    Ref<GameObject> arenaCam;
    /// Per second: the share of the remaining gap closed per second of game time (per frame, at
    /// most all of it).
    float lerpCoeff = kDefaultLerpCoeff;

    /// Recomputes targetPos and targetRot from the anchor, or from the course. With neither an
    /// anchor nor a hero to track the target is left as it was.
    void UpdateTargetPositionAndRotation();
    /// An anchor to ease to, or null to go back to the course.
    void SetArenaCam(GameObject* cam) { arenaCam = cam; }
    void OverrideLerpCoeff(float coeff) { lerpCoeff = coeff; }
    void RestoreLerpCoeff() { lerpCoeff = kDefaultLerpCoeff; }

    /// The yaw in degrees [-180, 180] that faces `heading`: its angle from the world's forward
    /// axis, negative when forward x heading points below the horizontal plane; 0 for zero.
    static float YawOf(const glm::vec3& heading);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    PartyView* party_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
