/*
 * Joins a collider to the physics world found at creation when it is enabled, and takes it out
 * again when it is disabled.
 */
#include "platform/physics/Collider.h"

#include "platform/core/SystemLookup.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace br {

void Collider::OnCreate() { physics_ = FindSystem<PhysicsWorld>(*this); }

void Collider::OnEnable() {
    if (physics_) physics_->impl_->AddCollider(*this);
}

void Collider::OnDisable() {
    // Goes by the world recorded on joining, so a collider that never joined is skipped.
    if (physics_detail::ColliderBody* cb = body_.get(); cb && cb->world) cb->world->RemoveCollider(*this);
}

bool Collider::inWorld() const { return body_.get() && body_.get()->world; }

Rigidbody* Collider::attachedRigidbody() const {
    const physics_detail::ColliderBody* cb = body_.get();
    return cb && cb->body ? cb->body->rigidbody : nullptr;
}

} // namespace br
