#pragma once
// A rigid body moves its object by physics. It takes the shape of the first collider on its own
// object (further colliders there follow the object but do not push); without a collider it still
// falls and turns, touching nothing. In a world without a PhysicsWorld it stays inert.
#include "platform/physics/Collider.h"

namespace br {

class Rigidbody final : public Behaviour {
    BR_COMPONENT(Rigidbody)
public:
    /// Kinematic bodies are moved by script or agents: physics never moves them, but they push
    /// moving bodies and touch triggers.
    bool isKinematic = false;
    float mass = 1.0f;         ///< kg [> 0]; decides only how bodies push one another
    bool useGravity = true;
    /// Show the body between dynamics steps rather than at the last one (smooth motion when
    /// frames and steps do not line up), one step behind.
    bool interpolate = false;
    float drag = 0.0f;         ///< fraction of linear velocity lost per second [0, 1]
    float angularDrag = 0.05f; ///< fraction of angular velocity lost per second [0, 1]

    static void Describe(TypeBuilder<Rigidbody>& t) {
        t.Field("isKinematic", &Rigidbody::isKinematic);
        t.Field("mass", &Rigidbody::mass).Range(1.0e-4, 1.0e6);
        t.Field("useGravity", &Rigidbody::useGravity);
        t.Field("interpolate", &Rigidbody::interpolate);
        t.Field("drag", &Rigidbody::drag).Range(0.0, 1.0);
        t.Field("angularDrag", &Rigidbody::angularDrag).Range(0.0, 1.0);
    }

    /// Changes in velocity for the next dynamics step, in units per second squared (degrees are
    /// not involved: torque is radians per second squared about a world axis). Mass and inertia
    /// are ignored, so the same call moves a pebble and a boulder alike. Calls add up until a step
    /// consumes them; kinematic bodies ignore them.
    void AddForce(const glm::vec3& acceleration);
    void AddTorque(const glm::vec3& angularAcceleration);

    glm::vec3 velocity() const;        ///< world units per second
    glm::vec3 angularVelocity() const; ///< radians per second, world axes
    void SetVelocity(const glm::vec3& v);
    void SetAngularVelocity(const glm::vec3& w);

    /// Whether this body is in the physics world now.
    bool inWorld() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld::Impl;
    friend struct physics_detail::RigidbodyState;
    PhysicsWorld* physics_ = nullptr; ///< found on creation; null: the world has none, so never joins
    glm::vec3 pendingForce_{0.0f};
    glm::vec3 pendingTorque_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    physics_detail::EngineState<physics_detail::RigidbodyState> body_;
};

} // namespace br
