// What a physics world does between its frames' contact phases: colliders and bodies join and
// leave, follow their objects, and moving bodies step under the fixed-step dynamics.
#include "platform/physics/internal/PhysicsWorldImpl.h"

#include "platform/physics/internal/EnginePlugins.h"

#include <cassert>

namespace br {

using physics_detail::ColliderBody;
using physics_detail::RigidbodyState;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

int LayerGroup(int layer) { return static_cast<int>(1u << (layer & 31)); }

std::uint64_t IdKey(ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; }

std::uint64_t FindRigidRoot(const GameObject& g, const Rigidbody* leaving = nullptr) {
    for (const GameObject* at = &g; at; at = at->parentObject())
        if (const Rigidbody* r = at->GetComponent<Rigidbody>(); r && r != leaving && r->enabled()) return IdKey(r->id());
    return 0;
}

void PreTick(btDynamicsWorld* w, btScalar timeStep) {
    auto* impl = static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo());
    impl->ApplyPendingAccelerations(timeStep);
    ++impl->dynamicsSteps;
}

// Whether the object and its parents are the ones `chain` saw, each with the same local values.
// Exact comparison, as the world values are compared: any difference sends the collider down the
// full path, which decides as it always did.
bool ChainHolds(const Transform& t, const std::vector<ColliderBody::Link>& chain) {
    std::size_t i = 0;
    for (const Transform* at = &t; at; at = at->parent(), ++i) {
        if (i == chain.size()) return false;
        const ColliderBody::Link& l = chain[i];
        if (l.transform != at || l.position != at->localPosition || l.rotation != at->localRotation ||
            l.scale != at->localScale)
            return false;
    }
    return i == chain.size();
}

void RecordChain(const Transform& t, std::vector<ColliderBody::Link>& chain) {
    chain.clear();
    for (const Transform* at = &t; at; at = at->parent())
        chain.push_back({at, at->localPosition, at->localRotation, at->localScale});
}

template <class T>
void SwapRemove(std::vector<T*>& list, T& item) {
    const std::size_t at = item.slot;
    assert(at < list.size() && list[at] == &item);
    list[at] = list.back();
    list[at]->slot = at;
    list.pop_back();
}

} // namespace

// --- The engine world -----------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(World& w, const LayerCollisionMatrix& m, const PhysicsSettings& s)
    : world(w), matrix(m), settings(s) {
    dispatcher = std::make_unique<physics_detail::ContactDispatcher>(&config, contacts);
    broadphase = std::make_unique<physics_detail::QueryBroadphase>();
    pairFilter = std::make_unique<physics_detail::PairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), &solver, &config);
    dynamics->setGravity(ToBt(settings.gravity));
    // Objects that did not move keep their boxes; Sync updates the ones that did.
    dynamics->setForceUpdateAllAabbs(false);
    dynamics->setInternalTickCallback(&PreTick, this, true);
    if (settings.fixedTimeStep <= 0.0f) settings.fixedTimeStep = 1.0f / 60.0f;
    if (settings.maxSubSteps < 1) settings.maxSubSteps = 1;
    queryObject.setCollisionShape(&querySphere);
    colliders.reserve(1024);
    bodies.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    // Objects leave before services go, so nothing should be left; if something is, cut it loose.
    while (!bodies.empty()) RemoveRigidbody(*bodies.back()->rigidbody);
    while (!colliders.empty()) RemoveCollider(*colliders.back()->collider);
}

// --- Joining and leaving --------------------------------------------------------------------------

btTransform PhysicsWorld::Impl::ColliderPose(const ColliderBody& cb) const {
    btTransform t;
    t.setRotation(ToBt(cb.rotation));
    t.setOrigin(ToBt(cb.position + cb.rotation * cb.offset));
    return t;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    ColliderBody* cb = c.body_.get();
    if (!cb) {
        cb = new ColliderBody(c);
        c.body_.reset(cb);
    }
    if (cb->world) return;
    cb->world = this;
    cb->joinOrder = nextJoinOrder++;
    if (nextJoinOrder == 0) nextJoinOrder = 1;

    const GameObject& g = c.gameObject();
    const Transform& t = g.transform();
    cb->position = t.position();
    cb->rotation = t.rotation();
    cb->layer = g.layer();
    cb->trigger = c.isTrigger;
    cb->rigidRoot = FindRigidRoot(g);
    cb->chain.clear();
    const ShapeDesc d = c.shapeDesc();
    const glm::vec3 scale = t.lossyScale();
    if (!cb->built || !(d == cb->desc) || scale != cb->scale) BuildShape(*cb, d, scale);

    cb->slot = colliders.size();
    colliders.push_back(cb);

    // A body on the same object that has no shape yet takes this one.
    if (Rigidbody* r = c.GetComponent<Rigidbody>()) {
        RigidbodyState* s = r->body_.get();
        if (s && s->inWorld && !s->primary) {
            s->primary = cb;
            cb->body = s;
            RefreshBody(*s);
            return;
        }
    }
    InsertStandalone(*cb);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderBody* cb = c.body_.get();
    if (!cb || !cb->world) return;
    if (RigidbodyState* s = cb->body) {
        s->primary = nullptr;
        cb->body = nullptr;
        RefreshBody(*s);
    } else {
        RemoveStandalone(*cb);
    }
    SwapRemove(colliders, *cb);
    cb->world = nullptr;
    cb->joinOrder = 0;
}

void PhysicsWorld::Impl::InsertStandalone(ColliderBody& cb) {
    cb.changed = contacts.passes();
    btCollisionObject& o = cb.own;
    o.setCollisionShape(cb.shape.get());
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (cb.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    const btTransform pose = ColliderPose(cb);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    // Scenery never sleeps: Bullet skips pairs where both sides sleep, and a unit moved by its agent
    // must still meet a trigger that never moves.
    o.forceActivationState(DISABLE_DEACTIVATION);
    dynamics->addCollisionObject(&o, LayerGroup(cb.layer), static_cast<int>(matrix.mask(cb.layer)));
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderBody& cb) { dynamics->removeCollisionObject(&cb.own); }

void PhysicsWorld::Impl::AddRigidbody(Rigidbody& r) {
    RigidbodyState* s = r.body_.get();
    if (!s) {
        s = new RigidbodyState(r);
        r.body_.reset(s);
    }
    if (s->inWorld) return;
    s->world = this;
    // The first collider of the object that stands alone gives the body its shape.
    const auto& comps = r.gameObject().components();
    for (const auto& comp : comps) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c) continue;
        ColliderBody* cb = c->body_.get();
        if (cb && cb->world && !cb->body) {
            RemoveStandalone(*cb);
            cb->body = s;
            s->primary = cb;
            break;
        }
    }
    s->slot = bodies.size();
    bodies.push_back(s);
    RefreshRigidRoots(r.gameObject());
    InsertBody(*s);
}

void PhysicsWorld::Impl::RefreshRigidRoots(GameObject& top, const Rigidbody* leaving) {
    subtreeScratch.clear();
    top.GetComponentsInChildren(subtreeScratch);
    for (Collider* c : subtreeScratch) {
        ColliderBody* cb = c->body_.get();
        if (!cb || !cb->world) continue;
        const std::uint64_t root = FindRigidRoot(c->gameObject(), leaving);
        if (root == cb->rigidRoot) continue;
        cb->rigidRoot = root;
        // Pairs are filtered when they form: rejoin so the old ones go and the new rule applies.
        if (!cb->body) {
            RemoveStandalone(*cb);
            InsertStandalone(*cb);
        }
    }
}

void PhysicsWorld::Impl::RemoveRigidbody(Rigidbody& r) {
    RigidbodyState* s = r.body_.get();
    if (!s || !s->world) return;
    RemoveBody(*s);
    if (ColliderBody* cb = s->primary) {
        s->primary = nullptr;
        cb->body = nullptr;
        InsertStandalone(*cb);
    }
    SwapRemove(bodies, *s);
    s->world = nullptr;
    // The colliders that stay (the body was switched off or destroyed) now stand on their own.
    if (r.gameObject().activeInHierarchy()) RefreshRigidRoots(r.gameObject(), &r);
}

void PhysicsWorld::Impl::InsertBody(RigidbodyState& s) {
    Rigidbody& r = *s.rigidbody;
    const GameObject& g = r.gameObject();
    s.kinematic = r.isKinematic;
    s.mass = r.mass;
    s.useGravity = r.useGravity;
    s.drag = r.drag;
    s.angularDrag = r.angularDrag;
    s.layer = s.primary ? s.primary->layer : g.layer();
    s.position = g.transform().position();
    s.rotation = g.transform().rotation();
    if (s.primary) s.primary->changed = contacts.passes();

    btRigidBody& b = *s.rb;
    btCollisionShape* shape = s.primary ? s.primary->engineShape(s.moving()) : &s.empty;
    b.setCollisionShape(shape);
    if (s.moving()) {
        const btScalar mass = btMax(btScalar(r.mass), btScalar(1e-4));
        btVector3 inertia(0, 0, 0);
        if (shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) shape->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
    } else {
        b.setMassProps(0, btVector3(0, 0, 0));
    }
    // After setMassProps, which marks massless bodies static: a kinematic body must not be static,
    // or Bullet would neither sleep-check it nor derive its velocity from our moves.
    int flags = s.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0;
    if (s.primary && s.primary->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.setCollisionFlags(flags);
    b.updateInertiaTensor();
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setDamping(btClamped(btScalar(r.drag), btScalar(0), btScalar(1)), btClamped(btScalar(r.angularDrag), btScalar(0), btScalar(1)));

    btTransform pose;
    if (s.primary) {
        pose = ColliderPose(*s.primary);
    } else {
        pose.setRotation(ToBt(s.rotation));
        pose.setOrigin(ToBt(s.position));
    }
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    s.motion.pose = pose;
    s.motion.interpolated = pose;
    if (s.moving()) {
        b.setLinearVelocity(ToBt(r.velocity_));
        b.setAngularVelocity(ToBt(r.angularVelocity_));
    } else {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.setInterpolationLinearVelocity(b.getLinearVelocity());
    b.setInterpolationAngularVelocity(b.getAngularVelocity());
    b.clearForces();
    b.setUserPointer(s.primary);
    // A body without a shape touches nothing.
    const int mask = s.primary ? static_cast<int>(matrix.mask(s.layer)) : 0;
    dynamics->addRigidBody(&b, LayerGroup(s.layer), mask);
    b.setGravity(s.moving() && s.useGravity ? ToBt(settings.gravity) : btVector3(0, 0, 0));
    if (s.kinematic) b.forceActivationState(DISABLE_DEACTIVATION);
    else {
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
        ++movingBodies;
    }
    s.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBody(RigidbodyState& s) {
    if (!s.inWorld) return;
    if (s.moving()) {
        s.rigidbody->velocity_ = ToGlm(s.rb->getLinearVelocity());
        s.rigidbody->angularVelocity_ = ToGlm(s.rb->getAngularVelocity());
        --movingBodies;
    }
    dynamics->removeRigidBody(s.rb.get());
    s.inWorld = false;
}

// --- The frame ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::Sync() {
    // Bodies first: a body that stops being kinematic needs its collider's moving-body shape.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        RigidbodyState& s = *bodies[i];
        const Rigidbody& r = *s.rigidbody;
        const GameObject& g = r.gameObject();
        if (r.isKinematic != s.kinematic || r.mass != s.mass || r.useGravity != s.useGravity || r.drag != s.drag ||
            r.angularDrag != s.angularDrag || (!s.primary && g.layer() != s.layer)) {
            RefreshBody(s);
            continue;
        }
        if (s.primary) continue; // its collider carries the pose
        const glm::vec3 p = g.transform().position();
        const glm::quat q = g.transform().rotation();
        if (p == s.position && q == s.rotation) continue;
        s.position = p;
        s.rotation = q;
        btTransform pose;
        pose.setRotation(ToBt(q));
        pose.setOrigin(ToBt(p));
        s.rb->setWorldTransform(pose);
        s.motion.pose = pose;
        if (s.moving()) {
            s.rb->setInterpolationWorldTransform(pose);
            s.motion.interpolated = pose;
            s.rb->activate(true);
        }
    }

    // A still collider costs little more than reaching its engine state, its collider and its
    // object, which sit apart in memory: each is asked for a step ahead of the one it leads to, so
    // the loads overlap instead of waiting on each other.
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        const std::size_t n = colliders.size();
        if (i + 3 * kAhead < n) __builtin_prefetch(colliders[i + 3 * kAhead]);
        if (i + 2 * kAhead < n) __builtin_prefetch(colliders[i + 2 * kAhead]->collider);
        if (i + kAhead < n) {
            const GameObject& ahead = colliders[i + kAhead]->collider->gameObject();
            __builtin_prefetch(&ahead);
            __builtin_prefetch(&ahead.transform());
        }
        ColliderBody& cb = *colliders[i];
        const Collider& c = *cb.collider;
        const GameObject& g = c.gameObject();
        const Transform& t = g.transform();
        const ShapeDesc d = c.shapeDesc();
        const bool flagsChanged = g.layer() != cb.layer || c.isTrigger != cb.trigger;
        // Most colliders sit still: when no object up the chain changed, the pose and scale the
        // engine has are the ones the full path would work out.
        if (!flagsChanged && d == cb.desc && ChainHolds(t, cb.chain)) continue;
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        const glm::vec3 scale = t.lossyScale();
        RecordChain(t, cb.chain);
        const bool shapeChanged = !(d == cb.desc) || scale != cb.scale;
        if (!flagsChanged && !shapeChanged && p == cb.position && q == cb.rotation) continue;

        cb.position = p;
        cb.rotation = q;
        cb.layer = g.layer();
        cb.trigger = c.isTrigger;
        cb.changed = contacts.passes();
        bool replaced = false;
        if (shapeChanged) {
            const btCollisionShape* before = cb.shape.get();
            BuildShape(cb, d, scale);
            replaced = cb.shape.get() != before;
        }
        if (flagsChanged || replaced || (shapeChanged && cb.body && cb.body->moving())) {
            // New flags, a new shape object or new mass properties: rejoin the broadphase.
            if (cb.body) {
                RefreshBody(*cb.body);
            } else {
                RemoveStandalone(cb);
                InsertStandalone(cb);
            }
            continue;
        }
        const btTransform pose = ColliderPose(cb);
        btCollisionObject* o = cb.engineObject();
        o->setWorldTransform(pose);
        if (RigidbodyState* s = cb.body) {
            s->motion.pose = pose;
            if (s->moving()) {
                // Moved by script: a teleport, not a motion to interpolate across.
                o->setInterpolationWorldTransform(pose);
                s->motion.interpolated = pose;
                s->rb->activate(true);
            }
        }
        dynamics->updateSingleAabb(o);
    }
}

void PhysicsWorld::Impl::ApplyPendingAccelerations(btScalar timeStep) {
    for (RigidbodyState* s : bodies) {
        Rigidbody& r = *s->rigidbody;
        if (!s->moving()) {
            r.pendingForce_ = glm::vec3(0.0f);
            r.pendingTorque_ = glm::vec3(0.0f);
            continue;
        }
        if (r.pendingForce_ == glm::vec3(0.0f) && r.pendingTorque_ == glm::vec3(0.0f)) continue;
        btRigidBody& b = *s->rb;
        b.setLinearVelocity(b.getLinearVelocity() + ToBt(r.pendingForce_) * timeStep);
        b.setAngularVelocity(b.getAngularVelocity() + ToBt(r.pendingTorque_) * timeStep);
        b.activate(true);
        r.pendingForce_ = glm::vec3(0.0f);
        r.pendingTorque_ = glm::vec3(0.0f);
    }
}

void PhysicsWorld::Impl::StepDynamics(float dt) {
    if (movingBodies == 0 || dt <= 0.0f) return;
    dynamics->stepSimulation(dt, settings.maxSubSteps, settings.fixedTimeStep);
    for (RigidbodyState* s : bodies) {
        if (!s->moving()) continue;
        Rigidbody& r = *s->rigidbody;
        const btTransform& pose = r.interpolate ? s->motion.interpolated : s->rb->getWorldTransform();
        const glm::quat q = ToGlm(pose.getRotation());
        const glm::vec3 offset = s->primary ? s->primary->offset : glm::vec3(0.0f);
        Transform& t = r.gameObject().transform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()) - q * offset, q);
        // Remember what the object reads now, so the next sync does not take this for a teleport.
        if (ColliderBody* cb = s->primary) {
            cb->position = t.position();
            cb->rotation = t.rotation();
            cb->changed = contacts.passes();
        } else {
            s->position = t.position();
            s->rotation = t.rotation();
        }
        r.velocity_ = ToGlm(s->rb->getLinearVelocity());
        r.angularVelocity_ = ToGlm(s->rb->getAngularVelocity());
    }
    // Other colliders on moved objects and their children follow before contacts are looked for.
    Sync();
}

} // namespace br
