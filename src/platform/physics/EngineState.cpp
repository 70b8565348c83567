/*
 * Creates and destroys the engine-side state of colliders and rigid bodies; state still in a world
 * leaves it before its Bullet objects are destroyed.
 */
#include "platform/physics/internal/EngineState.h"

#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace br::physics_detail {

void Deleter::operator()(ColliderBody* p) const { delete p; }
void Deleter::operator()(RigidbodyState* p) const { delete p; }

ColliderBody::ColliderBody(Collider& c) : collider(&c) { own.setUserPointer(this); }

ColliderBody::~ColliderBody() {
    if (world) world->RemoveCollider(*collider);
}

// A collider that gave its shape to a body is represented by that body's Bullet object.
btCollisionObject* ColliderBody::engineObject() { return body ? static_cast<btCollisionObject*>(body->rb.get()) : &own; }

RigidbodyState::RigidbodyState(Rigidbody& r) : rigidbody(&r) {
    // Bullet keeps both pointers; motion and empty are declared before rb and so outlive it.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, &motion, &empty, btVector3(0, 0, 0));
    rb.reset(new btRigidBody(info));
}

RigidbodyState::~RigidbodyState() {
    if (world) world->RemoveRigidbody(*rigidbody);
}

} // namespace br::physics_detail
