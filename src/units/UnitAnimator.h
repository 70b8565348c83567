#pragma once
// Feeds a unit's animation controller: its movement relative to its facing ("DirX" sideways,
// "DirY" forward, one at full speed), a smoothed amount of motion, the torso layer's weight while
// a target is locked on, and the "Attack" trigger on every attack. It only shows; nothing in the
// game waits on it except the clip events the attack clip calls.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "units/UnitSensor.h"

#include <glm/glm.hpp>

namespace br::game {

class BaseBrain;
class UnitMover;

class UnitAnimator final : public Behaviour {
    BR_COMPONENT(UnitAnimator)
public:
    /// How fast the torso weight and the motion amount follow their goals, per second.
    static constexpr float kEaseRate = 10.0f;
    static constexpr int kTorsoLayer = 1;

    static void Describe(TypeBuilder<UnitAnimator>& t) { t.Field("hasLockOn", &UnitAnimator::hasLockOn); }

    bool hasLockOn = false; ///< the rig has a torso layer that aims while a target is locked on

    Ref<UnitMover> mover;
    Ref<Animator> animator; ///< the first one on the unit's object or below it
    Ref<BaseBrain> brain;

    const int xDirHash = Animator::StringToHash("DirX");
    const int yDirHash = Animator::StringToHash("DirY");
    const int motionHash = Animator::StringToHash("Motion");
    const int attackHash = Animator::StringToHash("Attack");

    glm::vec3 lastPos{0.0f};
    float currentTorsoLayerWeight = 0.0f;
    float targetTorsoLayerWeight = 0.0f;
    float currentMotion = 0.0f;
    float targetMotion = 0.0f;

    void OnLockedOn(UnitCore* unit);
    void OnAttack(const UnitList& units);

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

} // namespace br::game
