#pragma once
// Drives an ordinary enemy's animation controller: a "Motion" amount that eases toward 1 while the
// enemy moves and toward 0 while it stands, and the "Attack" trigger on each attack of the attack
// component beside it. Heroes use the richer UnitAnimator; the centaur's animator derives from
// this one.
//
// The ease covers the fraction frame delta × kEaseRate of the gap each frame, never more than all
// of it: at 1 / kEaseRate seconds a frame or longer the amount jumps to its goal.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "units/UnitSensor.h"

#include <glm/glm.hpp>

namespace br::game {

class NPCAnimator : public Behaviour {
    BR_COMPONENT(NPCAnimator)
public:
    static constexpr float kEaseRate = 10.0f; ///< per second

    const int motionHash = Animator::StringToHash("Motion");
    const int attackHash = Animator::StringToHash("Attack");
    Ref<Animator> animator; ///< the first one on the object or below it, found on creation
    glm::vec3 lastPos{0.0f};
    float currentMotion = 0.0f;
    float targetMotion = 0.0f;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    /// The attack's AttackEvent: sets "Attack".
    void OnAttack(const UnitList& units);
};

} // namespace br::game
