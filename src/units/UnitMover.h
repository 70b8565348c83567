#pragma once
// Moves a unit over the walkable ground through its navigation agent and turns its body. It knows
// nothing of goals: the party and the brains tell it where to go. Slows, the speed power-up and
// patrol paces all act through one speed multiplier; the body faces the brain's target, or the
// direction of travel when there is none.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/nav/NavMeshAgent.h"

#include <glm/glm.hpp>

namespace br::game {

class BaseBrain;
class UnitCore;

class UnitMover : public Behaviour {
    BR_COMPONENT(UnitMover)
public:
    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("moveSpeedMultiplier", &UnitMover::moveSpeedMultiplier);
        t.Field("moveSpeed", &UnitMover::moveSpeed).Range(0.0, 1.0e4);
        t.Field("rotationSpeed", &UnitMover::rotationSpeed).Range(0.0, 1.0e6);
    }

    /// The one multiplier in force on the base speed. Never 0: the base speed is recovered by
    /// dividing by it (the game uses 1, 1.25, 0.5 and 0.3).
    float moveSpeedMultiplier = 1.0f;
    /// Effective speed, world units per second: base speed × moveSpeedMultiplier.
    float moveSpeed = 3.5f;
    /// How fast the body turns, degrees per second.
    float rotationSpeed = 360.0f;
    /// What the body turns toward; when empty it turns along the velocity.
    Ref<GameObject> lookTarget;

    /// `speed` is a base speed: the multiplier in force still applies.
    void SetSpeed(float speed);
    /// Replaces the multiplier in force, keeping the base speed.
    void SetSpeedMultiplier(float multiplier);
    /// `velocity` is a direction scaled by the caller (length 1 = full speed).
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 GetVelocity() const;
    void SetDestination(const glm::vec3& pos);
    void ClearPath();
    void Warp(const glm::vec3& pos);
    /// Subscribed to the brain's UnitSensedEvent.
    void OnUnitSensed(UnitCore* unit);
    /// One turning step of at most rotationSpeed × frame delta degrees.
    virtual void UpdateRotation();

    NavMeshAgent* navAgent() const { return agent.get(); }

protected:
    void OnCreate() override;
    void OnStart() override {}
    void OnUpdate() override { UpdateRotation(); }

    Ref<NavMeshAgent> agent; ///< on the same object, found on creation
    Ref<BaseBrain> brain;    ///< on the same object, found on creation
};

} // namespace br::game
