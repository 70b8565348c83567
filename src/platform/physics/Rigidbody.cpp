/*
 * Connects the component to the engine body behind it: enabling hands it to the physics world
 * found on creation, and disabling takes it out again. Velocity lives both in the component's
 * fields and in the engine body, and reads prefer the engine's while the body moves in the world.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/SystemLookup.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace br {

namespace {
// Null for a missing state, a body out of the world or a kinematic one; callers then use the
// stored fields.
btRigidBody* MovingBody(const physics_detail::RigidbodyState* s) {
    return s && s->inWorld && s->moving() ? s->rb.get() : nullptr;
}
} // namespace

void Rigidbody::OnCreate() { physics_ = FindSystem<PhysicsWorld>(*this); }

void Rigidbody::OnEnable() {
    if (physics_) physics_->impl_->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    // Leaves through the world recorded in the state, so a body that never joined is skipped.
    if (physics_detail::RigidbodyState* s = body_.get(); s && s->world) s->world->RemoveRigidbody(*this);
}

bool Rigidbody::inWorld() const { return body_.get() && body_.get()->world; }

void Rigidbody::AddForce(const glm::vec3& acceleration) {
    if (!isKinematic) pendingForce_ += acceleration;
}

void Rigidbody::AddTorque(const glm::vec3& angularAcceleration) {
    if (!isKinematic) pendingTorque_ += angularAcceleration;
}

glm::vec3 Rigidbody::velocity() const {
    const btRigidBody* b = MovingBody(body_.get());
    return b ? physics_detail::ToGlm(b->getLinearVelocity()) : velocity_;
}

glm::vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* b = MovingBody(body_.get());
    return b ? physics_detail::ToGlm(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    velocity_ = v;
    if (btRigidBody* b = MovingBody(body_.get())) {
        b->setLinearVelocity(physics_detail::ToBt(v));
        // Bullet lets resting bodies sleep, and a sleeping one would not move with its new
        // velocity.
        b->activate(true);
    }
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    if (btRigidBody* b = MovingBody(body_.get())) {
        b->setAngularVelocity(physics_detail::ToBt(w));
        b->activate(true);
    }
}

} // namespace br
