#pragma once
// Internal to the physics module: what a PhysicsWorld is made of. The engine world and the
// pipeline pieces it runs on, the colliders and bodies in it (joining, leaving, following their
// objects), the dynamics step, the contact phase (ContactTracker.h) and the query shapes.
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/internal/EngineState.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace br {

struct PhysicsWorld::Impl {
    Impl(World& w, const LayerCollisionMatrix& m, const PhysicsSettings& s);
    ~Impl();

    // Joining and leaving (PhysicsWorldImpl.cpp).
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddRigidbody(Rigidbody& r);
    void RemoveRigidbody(Rigidbody& r);
    // Standalone collider objects.
    void InsertStandalone(physics_detail::ColliderBody& cb);
    void RemoveStandalone(physics_detail::ColliderBody& cb);
    // Rigid bodies: (re)configure from the component and the primary collider, then add.
    void InsertBody(physics_detail::RigidbodyState& s);
    void RemoveBody(physics_detail::RigidbodyState& s);
    void RefreshBody(physics_detail::RigidbodyState& s) {
        RemoveBody(s);
        InsertBody(s);
    }
    /// Colliders at and below a body's object belong to it; call when a body joins or leaves.
    void RefreshRigidRoots(GameObject& top, const Rigidbody* leaving = nullptr);
    btTransform ColliderPose(const physics_detail::ColliderBody& cb) const;

    // The frame (PhysicsWorldImpl.cpp).
    void Sync();
    void StepDynamics(float dt);
    void ApplyPendingAccelerations(btScalar timeStep);

    // Shapes (BulletShapes.cpp) and queries (PhysicsQueries.cpp).
    void BuildShape(physics_detail::ColliderBody& cb, const ShapeDesc& d, const glm::vec3& scale);
    bool QueryTriggersOn(QueryTriggers t) const {
        return t == QueryTriggers::Collide || (t == QueryTriggers::WorldSetting && settings.queriesHitTriggers);
    }
    int Overlap(btCollisionObject& query, std::uint32_t mask, std::span<Collider*> out, QueryTriggers t);

    World& world;
    LayerCollisionMatrix matrix;
    PhysicsSettings settings;
    physics_detail::ContactTracker contacts; ///< before the dispatcher, which hands it pairs

    // Declaration order is teardown order in reverse: the dynamics world goes first.
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

    std::vector<physics_detail::ColliderBody*> colliders;
    std::vector<Collider*> subtreeScratch;
    std::vector<physics_detail::RigidbodyState*> bodies;
    std::size_t movingBodies = 0;
    std::uint64_t dynamicsSteps = 0;
    std::uint32_t nextJoinOrder = 1;

    // Query shapes, reused by every query.
    btSphereShape querySphere{1.0f};
    physics_detail::ResizableBox queryBox{btVector3(1, 1, 1)};
    btCollisionObject queryObject;
};

} // namespace br
